#include "shell/touch_view.h"

#include "input/mouse.h"

namespace salvo {

input::TouchView TouchViewOf(const Form1& form) {
    return {
        .robotAt =
            [&form](float x, float y) {
                // On the title the robots do not exist yet: a tap there is a click, let pass.
                return form.match.RobotsMade() &&
                       input::RobotHitByClick(form.camera, form.match, form.LocalSide(), x, y) >= 0;
            },
        .selection =
            [&form] { return form.controls.SelectedUnit >= 0 || form.controls.groupSelected; },
    };
}

}  // namespace salvo

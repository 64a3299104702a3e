#include "input/mouse.h"

#include "common/numeric.h"
#include "input/selection_rules.h"
#include "match/match.h"
#include "platform/events/window_events.h"
#include "platform/screen/display.h"
#include "world/minimap.h"

namespace salvo::input {

namespace {
constexpr uint8_t kSelectButton = 1;  ///< mouseButton after a press of any non-right button
constexpr uint8_t kOrderButton = 2;   ///< mouseButton after a right press

/// Edge flags of one axis: on at the first or last pixel, off anywhere else.
void EdgeFlags(float v, int extent, int16_t& position, int16_t& direction, bool& scrolling) {
    if (v == 0) {
        position = 0;
        direction = -1;
        scrolling = true;
    } else if (v == static_cast<float>(extent - 1)) {
        position = CheckedInt16(extent - 1);
        direction = 1;
        scrolling = true;
    } else {
        scrolling = false;
    }
}

/// A single click: the last robot hit, the highest index, is selected.
void SelectByClick(Controls& c, const world::Camera& m, const Match& match, Side side, float x,
                   float y) {
    const int16_t hit = RobotHitByClick(m, match, side, x, y);
    if (hit >= 0) c.SelectedUnit = hit;
}

/// A band from the press point to the cursor: every robot caught joins the group in order.
void SelectByBand(Controls& c, const world::Camera& m, const Match& match, Side side) {
    const Band band{c.DragStartX + m.ScrollX, c.DragStartY + m.ScrollY, c.mouseX + m.ScrollX,
                    c.mouseY + m.ScrollY};
    for (int16_t i = 0; i <= 5; ++i) {
        float ux = 0, uy = 0;
        match.Robot(side, i).GetPosition(ux, uy);
        if (!CaughtByBand(ux, uy, band)) continue;
        c.selection.push_back(i);
        c.groupSelected = true;
        c.shiftPressed = false;  // a band that catches nothing leaves it set
    }
}

/// The selection is sent to the cursor's world point; the order goes with nobody selected too.
Order OrderSelection(Controls& c, const world::Camera& camera, Side side) {
    Order order{
        side, {}, CheckedInt16(c.mouseX + camera.ScrollX), CheckedInt16(c.mouseY + camera.ScrollY)};
    if (c.groupSelected) {
        order.robots.assign(c.selection.begin() + 1, c.selection.end());
        c.shiftPressed = false;
    } else if (c.SelectedUnit >= 0) {
        order.robots.push_back(c.SelectedUnit);
    }
    return order;
}
}  // namespace

int16_t RobotHitByClick(const world::Camera& camera, const Match& match, Side side, float x,
                        float y) {
    const float cx = x + static_cast<float>(camera.ScrollX);
    const float cy = y + static_cast<float>(camera.ScrollY);
    int16_t hit = -1;
    for (int16_t i = 0; i <= 5; ++i) {
        float ux = 0, uy = 0;
        match.Robot(side, i).GetPosition(ux, uy);
        if (HitByClick(ux, uy, cx, cy)) hit = i;
    }
    return hit;
}

void MouseMove(Controls& controls, float x, float y) {
    if (!controls.miniMapDrag) {
        EdgeFlags(x, platform::kScreenWidth, controls.mouseX, controls.scrollDirX,
                  controls.scrollingX);
        EdgeFlags(y, platform::kScreenHeight, controls.mouseY, controls.scrollDirY,
                  controls.scrollingY);
    }
    controls.mouseX = RoundToInt16(x);
    controls.mouseY = RoundToInt16(y);
}

void MouseDown(Controls& controls, int16_t button, int16_t shift, float x, float y) {
    controls.DragStartX = RoundToInt16(x);
    controls.DragStartY = RoundToInt16(y);
    controls.leftDown = true;
    if (world::InsideMiniMap(x, y)) {
        // The view follows the pointer; the edge steps also run, in the last directions set.
        controls.miniMapDrag = true;
        controls.scrollingX = controls.scrollingY = true;
        controls.leftDown = false;
        return;
    }
    controls.mouseButton = button == platform::kRightButton ? kOrderButton : kSelectButton;
    if (button == platform::kRightButton) return;
    // Every press of the selecting buttons starts afresh, whatever its release selects.
    controls.SelectedUnit = -1;
    controls.shiftPressed = shift != 0;
    controls.groupSelected = false;
    controls.selection.assign(1, 0);
}

std::optional<Command> MouseUp(Controls& controls, world::MessageState& message,
                               const world::Camera& camera, const Match& match, Side side, float x,
                               float y) {
    controls.leftDown = false;
    controls.miniMapDrag = false;
    // The press point decides, not the release point.
    if (world::InsideMiniMap(controls.DragStartX, controls.DragStartY)) {
        message.messageVisible = true;
        return std::nullopt;
    }
    if (controls.mouseButton == kSelectButton) {
        controls.SelectedUnit = -1;
        if (controls.shiftPressed)
            SelectByBand(controls, camera, match, side);
        else
            SelectByClick(controls, camera, match, side, x, y);
    } else if (controls.mouseButton == kOrderButton) {
        return OrderSelection(controls, camera, side);
    }
    return std::nullopt;
}

void Click(world::MessageState& message) {
    message.messageVisible = true;
    message.messageFrame = 1;
}

}  // namespace salvo::input

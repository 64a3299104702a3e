#include "input/mouse.h"

#include "common/numeric.h"
#include "input/orders.h"
#include "input/selection_rules.h"
#include "platform/events/window_events.h"
#include "platform/screen/display.h"
#include "shell/form1.h"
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
void SelectByClick(Form1& form, float x, float y) {
    Module1& m = form.module;
    const float cx = x + static_cast<float>(m.ScrollX);
    const float cy = y + static_cast<float>(m.ScrollY);
    for (int16_t i = 0; i <= 5; ++i) {
        float ux = 0, uy = 0;
        form.squads.PlayerUnits(i)->GetPosition(ux, uy);
        if (HitByClick(ux, uy, cx, cy)) m.SelectedUnit = i;
    }
}

/// A band from the press point to the cursor: every robot caught joins the group in order.
void SelectByBand(Form1& form) {
    Module1& m = form.module;
    const Band band{m.DragStartX + m.ScrollX, m.DragStartY + m.ScrollY, form.mouseX + m.ScrollX,
                    form.mouseY + m.ScrollY};
    for (int16_t i = 0; i <= 5; ++i) {
        float ux = 0, uy = 0;
        form.squads.PlayerUnits(i)->GetPosition(ux, uy);
        if (!CaughtByBand(ux, uy, band)) continue;
        form.selection.push_back(i);
        form.groupSelected = true;
        form.shiftPressed = false;  // a band that catches nothing leaves it set
    }
}

/// The selection is sent to the cursor's world point; an answer is chosen whoever went.
void OrderSelection(Form1& form, platform::Random& random) {
    Module1& m = form.module;
    const int16_t px = CheckedInt16(form.mouseX + m.ScrollX);
    const int16_t py = CheckedInt16(form.mouseY + m.ScrollY);
    if (form.groupSelected) {
        for (size_t k = 1; k < form.selection.size(); ++k)
            GiveOrder(m, form.squads, form.selection.at(k), px, py);
        form.shiftPressed = false;
    } else if (m.SelectedUnit >= 0) {
        GiveOrder(m, form.squads, m.SelectedUnit, px, py);
    }
    form.messageText = PickAcknowledgement(random);
}
}  // namespace

void MouseMove(Form1& form, float x, float y) {
    if (!form.miniMapDrag) {
        EdgeFlags(x, platform::kScreenWidth, form.mouseX, form.scrollDirX, form.scrollingX);
        EdgeFlags(y, platform::kScreenHeight, form.mouseY, form.scrollDirY, form.scrollingY);
    }
    form.mouseX = RoundToInt16(x);
    form.mouseY = RoundToInt16(y);
}

void MouseDown(Form1& form, int16_t button, int16_t shift, float x, float y) {
    Module1& m = form.module;
    m.DragStartX = RoundToInt16(x);
    m.DragStartY = RoundToInt16(y);
    form.leftDown = true;
    if (world::InsideMiniMap(x, y)) {
        // The view follows the pointer; the edge steps also run, in the last directions set.
        form.miniMapDrag = true;
        form.scrollingX = form.scrollingY = true;
        form.leftDown = false;
        return;
    }
    form.mouseButton = button == platform::kRightButton ? kOrderButton : kSelectButton;
    if (button == platform::kRightButton) return;
    // Every press of the selecting buttons starts afresh, whatever its release selects.
    m.SelectedUnit = -1;
    form.shiftPressed = shift != 0;
    form.groupSelected = false;
    form.selection.assign(1, 0);
}

void MouseUp(Form1& form, platform::Random& random, float x, float y) {
    Module1& m = form.module;
    form.leftDown = false;
    form.miniMapDrag = false;
    // The press point decides, not the release point.
    if (world::InsideMiniMap(m.DragStartX, m.DragStartY)) {
        form.messageVisible = true;
        return;
    }
    if (form.mouseButton == kSelectButton) {
        m.SelectedUnit = -1;
        if (form.shiftPressed)
            SelectByBand(form);
        else
            SelectByClick(form, x, y);
    } else if (form.mouseButton == kOrderButton) {
        OrderSelection(form, random);
    }
}

void Click(Form1& form) {
    form.messageVisible = true;
    form.messageFrame = 1;
}

}  // namespace salvo::input

// The pointer's state: the cursor, the buttons, the edge scrolling and the selection the mouse
// has made. One owner, the window (Form1): the mouse handlers write it; the pass reads it in
// the camera step, the selection boxes, the band rectangle and the cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "world/camera.h"

namespace salvo::input {

/// The camera's part (cursor, edge scrolling, a held button) comes first, as PointerState.
struct Controls : world::PointerState {
    bool miniMapDrag = false;  ///< a button went down on the minimap; the camera step ends it
    int16_t DragStartX = 0;    ///< screen point where the last button went down
    int16_t DragStartY = 0;
    uint8_t mouseButton = 0;     ///< the last button pressed on the playfield: 1 select, 2 order
    bool shiftPressed = false;   ///< the last selecting press had a modifier: a band follows
    bool groupSelected = false;  ///< a band caught robots: `selection` holds the group
    std::vector<int16_t> selection;  ///< entry 0 is a placeholder; robots from entry 1
    int16_t SelectedUnit = -1;       ///< player robot picked by a single click, -1 for none
};

}  // namespace salvo::input

// The interface pictures: status bar, cursor, minimap pieces, health bars, shots, the end-of-match
// panels and the title screen.
#pragma once

#include "image.h"

namespace assetgen::ui {

enum class Side { Player, Enemy };

/// 640 x 115 console drawn at the bottom of the screen.
Image StatusBar();
/// 1 x 1 source of every line the game draws (selection boxes, health frames, drag band).
Image LineSource();
/// 23 x 29 arrow pointing at its top-left pixel, the hot spot.
Image Cursor();
/// 78 x 78 background of the minimap.
Image MinimapBackground();
/// 20 x 14 frame showing the visible part of the world on the minimap.
Image MinimapView();
/// 2 x 2 dot of a robot on the minimap.
Image MinimapDot(Side side);
/// 4 x 4 mark of an obstacle cell or a base: owner 0 (also obstacles), 1 player, 2 enemy.
Image MinimapMark(int owner);
/// 71 x 4 fill of a health bar.
Image HealthFill(Side side);
/// A shot: kind 1 is 3 x 3, kind 2 is 6 x 6.
Image Shot(Side side, int kind);
/// 200 x 100 panel shown when the match ends.
Image EndPanel(bool victory);
/// 640 x 480 title screen.
Image TitleScreen();

}  // namespace assetgen::ui

// The interface pictures: status bar, cursor, minimap pieces, health bars, shots, the end-of-match
// panels and the title screen.
#pragma once

#include <string>
#include <vector>

#include "draw_canvas.h"
#include "draw_lettering.h"
#include "image.h"

namespace assetgen::ui {

enum class Side { Player, Enemy };

/// 640 x 115 console drawn at the bottom of the screen, as the player of side `own` sees it:
/// their force named on the left, over their figures.
Image StatusBar(Side own);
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
/// How a match ended for the player who sees the panel; a draw only between two players.
enum class Outcome { Victory, Defeat, Draw };
/// 200 x 100 panel shown when the match ends.
Image EndPanel(Outcome outcome);
/// 640 x 480 title screen.
Image TitleScreen();
/// 380 x 250 help the game shows over the match on F1: every control.
Image ControlsHelp();
/// 200 x 22 strip the game shows under the victory or defeat picture: the keys that play
/// again and quit.
Image PlayAgainStrip();

/// The gold, lightly bevelled lettering of the keys to press: the title's start key and the
/// help's heading.
draw::BevelStyle KeyHintStyle();

/// A dark glass plate with a thin rim over [x0, x1) x [y0, y1) of the canvas, rounded corners;
/// `opacity` 1 hides what lies beneath, less lets it show through.
void GlassPlate(draw::Canvas& canvas, int x0, int y0, int x1, int y1, float opacity);

/// One line of controls: the keys, in gold, and what they do.
struct KeyLine {
    std::string keys;
    std::string action;
};
/// The lines one under another, `lineHeight` apart from `top`: the keys end at `keysRight`,
/// what they do starts a little right of it.
void PaintKeyLines(draw::Canvas& canvas, int keysRight, int top, int lineHeight,
                   const std::vector<KeyLine>& lines, int pixelSize);

}  // namespace assetgen::ui

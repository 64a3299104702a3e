// The player's loop around the match: the end picture offers another match, which starts in the
// same window with the song going on; the title shows the player's record.
#include "shell/centred_text.h"
#include "shell/form1.h"

namespace salvo {

namespace {
/// Under the end picture, which the match shows at (220, 170), 200 x 100.
constexpr int kAgainX = 220;
constexpr int kAgainY = 272;
constexpr int kAgainWidth = 200;
constexpr int kAgainHeight = 22;
/// Under the title's keys, where the title picture darkens the ground for it.
constexpr int kRecordY = 461;
/// The menu of network matches: its lines upwards from just over the record.
constexpr int kMenuBottomY = 440;
constexpr int kMenuLineHeight = 18;
}  // namespace

void Form1::DrawPlayAgainKeys() {
    if (!displayOpen_) return;
    srcRect = {0, 0, kAgainWidth, kAgainHeight};
    BackBuffer().BltFast(kAgainX, kAgainY, *pictures.surfAgain, srcRect);
}

void Form1::DrawRecordLine() {
    if (!playerLoop.recordLine.empty())
        DrawCentredText(BackBuffer(), *font_, playerLoop.recordLine, kRecordY);
}

void Form1::DrawTitleMenu(const std::vector<std::string>& lines) {
    int y = kMenuBottomY - kMenuLineHeight * (static_cast<int>(lines.size()) - 1);
    for (const std::string& line : lines) {
        DrawCentredText(BackBuffer(), *font_, line, y);
        y += kMenuLineHeight;
    }
}

void Form1::PlayAgain() {
    endShown_ = false;
    // The new match starts as the first did: the records of a fresh match on the same map,
    // new pads, the pointer where it is, the camera at the player's corner, the clock, scores
    // and counts at zero.
    CameraAtOwnCorner();
    const int16_t mouseX = controls.mouseX;
    const int16_t mouseY = controls.mouseY;
    controls = input::Controls{};
    controls.mouseX = mouseX;
    controls.mouseY = mouseY;
    message = world::MessageState{};
    StartMatchState();
    match.Restart();
    loopFinished_ = false;
    // As after the title: the timers from now, the robots at their corners. The loop starts at the
    // next pump.
    EnableTimers();
    match.CreateRobots();
}

}  // namespace salvo

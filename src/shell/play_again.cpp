// The player's loop around the match: the end picture offers another match, which starts in the
// same window with the song going on; the title shows the player's record.
#include "shell/centred_text.h"
#include "shell/form1.h"

#include <algorithm>

namespace salvo {

namespace {
/// Under the end picture, which the match shows at (220, 170), 200 x 100.
constexpr int kAgainX = 220;
constexpr int kAgainY = 272;
constexpr int kAgainWidth = 200;
constexpr int kAgainHeight = 22;
/// Under the title's keys, where the title picture darkens the ground for it.
constexpr int kRecordY = 461;
/// The menu of matches with a friend: up to three lines over the title's keys, which a veil
/// of the picture's own ground hides, down to the record's band.
constexpr int kVeilTop = 398;
constexpr int kVeilBottom = 458;
constexpr int kMenuTop = 404;
constexpr int kMenuLineHeight = 18;
constexpr int kMenuLines = 3;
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
    if (lines.empty()) return;
    if (!titleVeil_) {
        // The title's ground under its keys at a quarter of its light, made once; never black,
        // which a blit leaves out.
        titleVeil_ = platform::Surface::Create(platform::kScreenWidth, kVeilBottom - kVeilTop);
        for (int y = 0; y < titleVeil_->Height(); ++y)
            for (int x = 0; x < titleVeil_->Width(); ++x) {
                const uint32_t rgb = pictures.surfLogo->GetPixel(x, kVeilTop + y);
                titleVeil_->SetPixel(x, y, (rgb >> 2 & 0x3F3F3F) | 0x010101);
            }
    }
    srcRect = {0, 0, titleVeil_->Width(), titleVeil_->Height()};
    BackBuffer().BltFast(0, kVeilTop, *titleVeil_, srcRect);
    const int shown = std::min<int>(static_cast<int>(lines.size()), kMenuLines);
    int y = kMenuTop + (kMenuLines - shown) * kMenuLineHeight / 2;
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

// The drawing shortcuts against the plain pixel loop: every picture of the game blitted both
// ways, and a scripted fight played twice in one process, frame by frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/events/scripted_event_pump.h"
#include "platform/pictures/fast_paths.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "shell/form1.h"
#include "shell/pictures.h"
#include "test_support.h"

namespace salvo {
namespace {

using platform::Rect;
using platform::Surface;

/// Sets the shortcuts for one scope and puts them back on after it.
class FastPathsSetTo {
  public:
    explicit FastPathsSetTo(bool on) { platform::SetFastPaths(on); }
    ~FastPathsSetTo() { platform::SetFastPaths(true); }
    FastPathsSetTo(const FastPathsSetTo&) = delete;
    FastPathsSetTo& operator=(const FastPathsSetTo&) = delete;
};

using Frame = std::vector<uint32_t>;

uint64_t Digest(const Frame& frame) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const uint32_t p : frame) h = (h ^ p) * 1099511628211ull;
    return h;
}

Frame PixelsOf(const Surface& picture) {
    const SDL_Surface* s = picture.Raw();
    Frame frame(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&frame[static_cast<size_t>(y) * static_cast<size_t>(s->w)],
                    static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * sizeof(uint32_t));
    return frame;
}

/// Where two frames first differ, or "" when they are the same.
std::string FirstDifference(const Frame& a, const Frame& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "pixel (" + std::to_string(i % static_cast<size_t>(width)) + ", " +
                   std::to_string(i / static_cast<size_t>(width)) + "): " + std::to_string(a[i]) +
                   " and " + std::to_string(b[i]);
    return "";
}

/// A screen full of colours, none black, so that every pixel a blit leaves shows.
std::unique_ptr<Surface> Backdrop() {
    auto screen = Surface::Create(platform::kScreenWidth, platform::kScreenHeight);
    for (int y = 0; y < screen->Height(); ++y)
        for (int x = 0; x < screen->Width(); ++x)
            screen->SetPixel(x, y, 0x010101u + static_cast<uint32_t>((x * 7 + y * 13) & 0xFFFF));
    return screen;
}

std::vector<std::pair<const char*, const Surface*>> Every(const Pictures& p) {
    return {{"robot1", p.surfRobot1.get()},
            {"robot", p.surfRobot.get()},
            {"robot0", p.surfRobot0.get()},
            {"robot3", p.surfRobot3.get()},
            {"tile buffer", p.surfTileBuffer.get()},
            {"tile1", p.surfTiles(0).get()},
            {"tile2", p.surfTiles(1).get()},
            {"Base0", p.surfBase0.get()},
            {"Base1", p.surfBase1.get()},
            {"Base2", p.surfBase2.get()},
            {"barra", p.surfBar.get()},
            {"myfont", p.surfFont.get()},
            {"hline", p.surfHLine.get()},
            {"vline", p.surfVLine.get()},
            {"mouse", p.surfCursor.get()},
            {"SmallMap", p.surfMiniMap.get()},
            {"smscreen", p.surfMiniScreen.get()},
            {"smsspos", p.surfMiniPlayer.get()},
            {"smsepos", p.surfMiniEnemy.get()},
            {"smblock", p.surfMiniBlock.get()},
            {"smnode1", p.surfMiniNode1.get()},
            {"smnode2", p.surfMiniNode2.get()},
            {"explosion1", p.surfExplosion1.get()},
            {"explosion2", p.surfExplosion2.get()},
            {"live", p.surfLife.get()},
            {"live1", p.surfLife1.get()},
            {"bullets", p.surfBullets.get()},
            {"bulletr", p.surfBulletR.get()},
            {"Sbullet", p.surfSBullet.get()},
            {"Rbullet", p.surfRBullet.get()},
            {"win", p.surfWin.get()},
            {"lose", p.surfLose.get()},
            {"Slogo", p.surfLogo.get()}};
}

/// Source rectangles of a w x h picture: all of it, a block from its middle (across the seams
/// of a picture of copies), a sliver of one row and one column, and one leaving it.
std::vector<Rect> RectsOf(int w, int h) {
    const int bw = std::min(w, 200), bh = std::min(h, 150);
    const int bx = (w - bw) / 2, by = (h - bh) / 2;
    return {{0, 0, w, h},
            {bx, by, bx + bw, by + bh},
            {0, h / 2, w, h / 2 + 1},
            {w / 2, 0, w / 2 + 1, std::min(h, 480)},
            {w - bw, h - bh, w + 1, h}};
}

/// On each edge of the screen and just over it, and in the middle.
std::vector<std::pair<int, int>> PlacesFor(const Rect& r) {
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const int right = platform::kScreenWidth - w, bottom = platform::kScreenHeight - h;
    return {{0, 0},
            {-1, 0},
            {0, -1},
            {right, bottom},
            {right + 1, 0},
            {0, bottom + 1},
            {right / 2, bottom / 2}};
}

TEST(FastBlitTest, EveryPictureAtEveryEdgeGivesThePlainLoopsPixels) {
    Pictures fast, plain;
    {
        const FastPathsSetTo off(false);
        LoadPictures(plain, test::AssetDir());
    }
    LoadPictures(fast, test::AssetDir());
    const auto fastList = Every(fast);
    const auto plainList = Every(plain);
    const Frame backdrop = PixelsOf(*Backdrop());
    auto fastScreen = Backdrop(), plainScreen = Backdrop(), sdlScreen = Backdrop();
    int drawn = 0;
    for (size_t k = 0; k < fastList.size(); ++k) {
        const Surface& f = *fastList[k].second;
        const Surface& p = *plainList[k].second;
        ASSERT_EQ(f.Width(), p.Width()) << fastList[k].first;
        ASSERT_EQ(f.Height(), p.Height()) << fastList[k].first;
        for (const Rect& r : RectsOf(f.Width(), f.Height()))
            for (const auto& [x, y] : PlacesFor(r))
                // Twice: a picture read again unchanged takes another way.
                for (int time = 1; time <= 2; ++time) {
                    SCOPED_TRACE(std::string(fastList[k].first) + " rect " +
                                 std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                                 std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " at " +
                                 std::to_string(x) + "," + std::to_string(y) + ", time " +
                                 std::to_string(time));
                    bool fastDrawn = false, plainDrawn = false;
                    {
                        const FastPathsSetTo off(false);
                        plainDrawn = plainScreen->BltFast(x, y, p, r);
                    }
                    fastDrawn = fastScreen->BltFast(x, y, f, r);
                    ASSERT_EQ(fastDrawn, plainDrawn);
                    // SDL's own colour-keyed blit, which the game used before, as a witness.
                    if (plainDrawn) {
                        SDL_Rect from{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
                        SDL_Rect to{x, y, from.w, from.h};
                        ASSERT_EQ(SDL_BlitSurface(p.Raw(), &from, sdlScreen->Raw(), &to), 0);
                        ++drawn;
                    }
                    const Frame plainPixels = PixelsOf(*plainScreen);
                    ASSERT_EQ(FirstDifference(PixelsOf(*fastScreen), plainPixels, 640), "");
                    ASSERT_EQ(FirstDifference(PixelsOf(*sdlScreen), plainPixels, 640), "");
                    if (time == 2) {  // a fresh screen for the next case
                        for (Surface* s : {fastScreen.get(), plainScreen.get(), sdlScreen.get()})
                            std::memcpy(s->Raw()->pixels, backdrop.data(),
                                        backdrop.size() * sizeof(uint32_t));
                    }
                }
    }
    EXPECT_GT(drawn, 300) << "most cases draw";
}

TEST(FastBlitTest, ABlitLeftOutAsARepeatLeavesThePlainPixels) {
    // Two passes of blits on a picture that is read after each; the second pass repeats the
    // first in part. Where a blit is left out, its pixels must still be there.
    struct Step {
        int source;  // 0 red 4 x 4, 1 blue 4 x 4, 2 green 2 x 2; -1: a pixel set by hand
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> first, second;
    };
    const Case cases[] = {
        {"the same blits", {{0, 0, 0}, {1, 6, 0}}, {{0, 0, 0}, {1, 6, 0}}},
        {"overlapping, then another second blit", {{0, 0, 0}, {1, 2, 2}}, {{0, 0, 0}, {2, 8, 8}}},
        {"a pixel drawn by hand between", {{0, 0, 0}}, {{-1, 1, 1}, {0, 0, 0}}},
        {"one blit fewer", {{0, 0, 0}, {1, 6, 0}}, {{1, 6, 0}}},
        {"moved", {{0, 0, 0}, {1, 6, 0}}, {{0, 1, 0}, {1, 6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame results[2];
        for (const bool fast : {false, true}) {
            const FastPathsSetTo paths(fast);
            const std::unique_ptr<Surface> sources[] = {test::Filled(4, 4, 0xFF0000),
                                                        test::Filled(4, 4, 0x0000FF),
                                                        test::Filled(2, 2, 0x00FF00)};
            auto picture = test::Filled(12, 12, 0x808080);
            auto reader = Surface::Create(12, 12);
            for (const std::vector<Step>* pass : {&c.first, &c.first, &c.second, &c.second}) {
                for (const Step& step : *pass) {
                    if (step.source < 0) {
                        picture->SetPixel(step.x, step.y, 0x123456);
                        continue;
                    }
                    const Surface& src = *sources[step.source];
                    ASSERT_TRUE(
                        picture->BltFast(step.x, step.y, src, {0, 0, src.Width(), src.Height()}));
                }
                ASSERT_TRUE(reader->BltFast(0, 0, *picture, {0, 0, 12, 12}));
            }
            results[fast] = PixelsOf(*reader);
        }
        EXPECT_EQ(FirstDifference(results[1], results[0], 12), "");
    }
}

/// One scripted fight on the headless platform; the frame of every pass goes to `seeFrame`.
void PlayFight(const std::function<void(const Form1&, const Surface&)>& seeFrame,
               const std::function<void(Surface&)>& afterStart) {
    constexpr int kPasses = 700;
    platform::ManualClock clock;
    platform::Random random(7);
    platform::MemoryDisplay display(&clock, 16);
    const Form1* view = nullptr;
    platform::ScriptedEventPump pump(clock, [&] { return view->PassNumber(); });
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form({display, pump, clock, random, sound, music}, test::AssetDir());
    view = &form;
    using T = platform::Notification::Type;
    pump.AddTitleEvent({T::Key, platform::kKeySpace});
    pump.SetPumpHook([&] {
        if (form.PassNumber() == 0) afterStart(display.BackBuffer());
        if (form.PassNumber() != 1) return;
        // Twelve robots within reach of each other in the middle of the screen, one player
        // robot across the screen's left edge and one enemy across its bottom edge.
        Module1& m = form.match.Arrange().module;
        form.camera = {1000, 1000};
        for (int16_t i = 0; i <= 4; ++i) {
            const auto x = static_cast<int16_t>(1160 + 60 * (i % 3));
            form.match.Arrange().squads.PlayerUnits(i)->SetPosition(
                x, static_cast<int16_t>(1120 + 60 * (i / 3)));
            form.match.Arrange().squads.EnemyUnits(i)->SetPosition(
                x, static_cast<int16_t>(1260 + 60 * (i / 3)));
            m.EnemyRobots(i).SavedOrderX = m.EnemyRobots(i).SavedOrderY = 0;
        }
        form.match.Arrange().squads.PlayerUnits(5)->SetPosition(1010, 1200);
        form.match.Arrange().squads.EnemyUnits(5)->SetPosition(1300, 1470);
        m.EnemyRobots(5).SavedOrderX = m.EnemyRobots(5).SavedOrderY = 0;
    });
    // A band dragged with Shift over the fight, an order (and its acknowledgement), then the
    // camera pushed right and down at the screen's edges and back to rest.
    constexpr int16_t kShift = 1;
    pump.AddEvent(60, {T::Move, 0, 0, 200, 120});
    pump.AddEvent(61, {T::Down, platform::kLeftButton, kShift, 200, 120});
    for (int k = 1; k <= 20; ++k)
        pump.AddEvent(61 + k,
                      {T::Move, platform::kLeftButton, kShift, 200.0f + 9 * k, 120.0f + 6 * k});
    pump.AddEvent(90, {T::Up, platform::kLeftButton, kShift, 380, 240});
    pump.AddEvent(90, {T::Click});
    pump.AddEvent(95, {T::Move, 0, 0, 420, 260});
    pump.AddEvent(96, {T::Down, platform::kRightButton, 0, 420, 260});
    pump.AddEvent(96, {T::Up, platform::kRightButton, 0, 420, 260});
    pump.AddEvent(96, {T::Click});
    pump.AddEvent(300, {T::Move, 0, 0, 639, 200});
    pump.AddEvent(304, {T::Move, 0, 0, 320, 479});
    pump.AddEvent(307, {T::Move, 0, 0, 320, 200});
    display.SetFlipObserver([&](const Surface& frame) {
        seeFrame(form, frame);
        if (form.PassNumber() + 1 >= kPasses) form.loop.running = false;
    });
    form.Load();
    form.Paint();
    while (!form.Unloaded() && !form.LoopFinished()) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
}

TEST(FastPathsTest, AScriptedFightLooksTheSameWithEveryShortcutOff) {
    constexpr int64_t kKeptEvery = 25;  // passes whose whole frame is kept for the comparison
    std::vector<Frame> plainFrames;
    std::vector<uint64_t> plainDigests;  // of every pass
    {
        const FastPathsSetTo off(false);
        PlayFight(
            [&](const Form1& form, const Surface& frame) {
                Frame pixels = PixelsOf(frame);
                plainDigests.push_back(Digest(pixels));
                plainFrames.push_back(form.PassNumber() % kKeptEvery == 0 ? std::move(pixels)
                                                                          : Frame());
            },
            [](Surface&) {});
    }
    std::vector<uint8_t> mayDiffer;
    Frame last;
    int passes = 0, vouchedRows = 0, band = 0, message = 0, wrecks = 0, shots = 0, scrolls = 0;
    int16_t lastScrollX = -1;
    size_t compared = 0;
    PlayFight(
        [&](const Form1& form, const Surface& frame) {
            const auto pass = static_cast<size_t>(form.PassNumber() + 1);  // the title is -1
            ASSERT_LT(pass, plainFrames.size());
            const Frame pixels = PixelsOf(frame);
            ASSERT_EQ(Digest(pixels), plainDigests[pass]) << "pass " << pass;
            if (!plainFrames[pass].empty()) {
                ASSERT_EQ(FirstDifference(pixels, plainFrames[pass], 640), "") << "pass " << pass;
                ++compared;
            }
            // Rows the screen's bookkeeping vouches for hold what they held at the last flip.
            const_cast<Surface&>(frame).TakeRowChanges(mayDiffer);
            for (size_t y = 0; y < mayDiffer.size() && !last.empty(); ++y)
                if (!mayDiffer[y]) {
                    ++vouchedRows;
                    ASSERT_EQ(std::memcmp(&pixels[y * 640], &last[y * 640], 640 * 4), 0)
                        << "row " << y << " at pass " << pass;
                }
            last = pixels;
            ++passes;
            band += form.controls.leftDown && form.controls.shiftPressed;
            message += form.message.messageVisible;
            const Module1& m = form.match.State().module;
            for (int16_t i = 0; i <= 5; ++i) {
                wrecks += !m.PlayerRobots(i).Alive + !m.EnemyRobots(i).Alive;
                shots += !m.PlayerRobots(i).Bullets.empty() + !m.EnemyRobots(i).Bullets.empty();
            }
            scrolls += lastScrollX >= 0 && form.camera.ScrollX != lastScrollX;
            lastScrollX = form.camera.ScrollX;
        },
        [](Surface& back) { back.TrackRowChanges(); });
    EXPECT_EQ(static_cast<size_t>(passes), plainFrames.size());
    EXPECT_GE(compared, 20u);
    // The fight holds what it is meant to show.
    EXPECT_GT(band, 10);
    EXPECT_GT(message, 10);
    EXPECT_GT(wrecks, 0);
    EXPECT_GT(shots, 0);
    EXPECT_GT(scrolls, 2);
    EXPECT_GT(vouchedRows, passes * 100) << "most rows of a frame at rest are vouched for";
}

}  // namespace
}  // namespace salvo

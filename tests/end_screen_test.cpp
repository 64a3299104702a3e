// The end screen stays until the player leaves, however long the clock runs on behind it.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "gfx/load_surface.h"

namespace salvo {
namespace {

using Type = platform::Notification::Type;

class EndScreenTest : public test::GameFixture {
  protected:
    /// Idles as the program does once the frame loop has stopped: one clock tick per round.
    void IdleTicks(int ticks) {
        for (int i = 0; i < ticks && !form->Unloaded(); ++i) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }
    /// Sample points of the victory picture that the back buffer shows at (220, 170).
    int WinPictureMismatches() {
        const auto win = gfx::LoadSurface(test::AssetDir() / "win.bmp", 1, 1);
        int mismatches = 0;
        for (int y = 0; y < 100; y += 7)
            for (int x = 0; x < 200; x += 7) {
                const uint32_t pixel = win->GetPixel(x, y);
                if (pixel != 0 && display.BackBuffer().GetPixel(220 + x, 170 + y) != pixel)
                    ++mismatches;
            }
        return mismatches;
    }
};

TEST_F(EndScreenTest, OutlivesAScoreOverflowUntilThePlayerLeaves) {
    StartMatch();
    form->controls.mouseX = form->controls.mouseY = 0;  // the cursor away from the end picture
    form->match.Arrange().clockMinutes = 10;  // the next clock tick reads 10:01 and ends the match
    form->match.Arrange().module.PlayerScore = 32700;
    RunUntilLoopEnds();
    ASSERT_TRUE(form->LoopFinished());
    ASSERT_FALSE(form->loop.running);
    // Five bases score 60 a tick: the first scoring tick on the end screen still fits 16 bits
    // (32760), the second would make 32820.
    for (int i = 1; i <= 5; ++i) form->match.Arrange().module.Bases(i).Owner = world::kPlayerOwned;
    const int flips = display.FlipCount();
    EXPECT_EQ(WinPictureMismatches(), 0) << "the victory picture is shown";

    EXPECT_NO_THROW(IdleTicks(60)) << "scoring ticks that overflow are skipped";
    EXPECT_FALSE(form->Unloaded());
    EXPECT_TRUE(display.IsOpen());
    EXPECT_EQ(form->match.State().module.PlayerScore, 32760) << "the last score that fits";
    EXPECT_EQ(form->match.State().clockMinutes, 11) << "the clock counts on";
    EXPECT_EQ(display.FlipCount(), flips) << "nothing is drawn any more";
    EXPECT_EQ(WinPictureMismatches(), 0) << "the end picture stays";

    At(form->PassNumber(), Type::Key, platform::kKeyEscape);
    IdleTicks(3);  // Esc unloads at the next tick that gets that far
    EXPECT_TRUE(form->Unloaded());
    EXPECT_FALSE(display.IsOpen());
}

}  // namespace
}  // namespace salvo

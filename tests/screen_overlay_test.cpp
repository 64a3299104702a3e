// Lines over the frames on their way to the screen: the frame itself is left as it is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/screen/screen_overlay.h"
#include "test_support.h"

namespace salvo::platform {
namespace {

// The pitch counts bytes per row, so the division by 4 turns the row offset into 32-bit pixels.
// The mask drops the top byte, which keeps alpha or padding out of the colour comparisons.
uint32_t PixelOf(const SDL_Surface& s, int x, int y) {
    return static_cast<const uint32_t*>(s.pixels)[y * s.pitch / 4 + x] & 0xFFFFFF;
}

TEST(ScreenOverlayTest, LinesGoOverACopyOfTheFrameInADarkBoxAtTheTop) {
    constexpr uint32_t kGrey = 0x808080;
    const auto frame = test::Filled(640, 480, kGrey);
    ScreenOverlay overlay;
    EXPECT_TRUE(overlay.Empty());
    overlay.SetLines({"VOLUME 7/10"});
    EXPECT_TRUE(overlay.Changed());
    const SDL_Surface& shown = overlay.Compose(*frame);
    EXPECT_FALSE(overlay.Changed());
    int white = 0, dark = 0, unchanged = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t p = PixelOf(shown, x, y);
            white += p == 0xFFFFFF;
            // A quarter of 0x80 is 0x20 in each channel.
            dark += p == 0x202020;
            unchanged += p == kGrey;
            if (y > 40 && p != kGrey) ADD_FAILURE() << "changed below the box at " << x << "," << y;
        }
    EXPECT_GT(white, 50) << "the text";
    EXPECT_GT(dark, 1000) << "the box, a quarter as bright";
    // Rows 41 to 479 hold only 439 * 640 = 280,960 pixels, so passing 281,600 also takes more than
    // 640 grey ones from the rows beside and around the box.
    EXPECT_GT(unchanged, 640 * 440);
    EXPECT_EQ(PixelOf(shown, 5, 5), kGrey) << "the box is centred and leaves the corners";
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(frame->GetPixel(x, y), kGrey) << "the frame";
}

TEST(ScreenOverlayTest, ABlackFrameGetsABoxThatIsNotTransparent) {
    const auto frame = Surface::Create(640, 480);
    ScreenOverlay overlay;
    overlay.SetLines({"REPLAY 8x", "VOLUME MUTED"});
    const SDL_Surface& shown = overlay.Compose(*frame);
    // A quarter of black is still 0, so the box has to be lifted to 0x010101 to differ from the
    // frame around it.
    EXPECT_EQ(PixelOf(shown, 320, 8), 0x010101u) << "never the transparent black";
    EXPECT_EQ(PixelOf(shown, 320, 60), 0u) << "below the two lines, the frame";
    overlay.SetLines({"REPLAY 8x", "VOLUME MUTED"});
    EXPECT_FALSE(overlay.Changed()) << "the same lines are no change";
    overlay.SetLines({});
    // Taking the lines away counts as a change too, because a box already on the screen has to
    // disappear.
    EXPECT_TRUE(overlay.Changed());
    EXPECT_TRUE(overlay.Empty());
}

}  // namespace
}  // namespace salvo::platform

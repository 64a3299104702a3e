// Text in the bitmap font and the acknowledgement overlay.
#include <gtest/gtest.h>

#include <stdexcept>

#include "gfx/text_surface.h"
#include "test_support.h"
#include "world/message.h"

namespace salvo {
namespace {

/// A font of 26 solid glyphs, "a" to "z", each its own colour.
uint32_t GlyphColour(char c) {
    // Each channel grows by its own step: "b" is 0x152433 and "z" is 0x8D847B. No channel
    // overflows into the next and no colour is 0, so a glyph cannot pass for an empty cell.
    return 0x102030 + static_cast<uint32_t>(c - 'a') * 0x050403;
}
std::unique_ptr<platform::Surface> SolidFont() {
    // One row of 26 cells, 390 x 15 pixels: "c" fills x 30 to 44.
    auto font = platform::Surface::Create(26 * 15, 15);
    for (char c = 'a'; c <= 'z'; ++c)
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) font->SetPixel((c - 'a') * 15 + x, y, GlyphColour(c));
    return font;
}

TEST(MakeTextSurfaceTest, OneFifteenPixelCellPerCharacter) {
    const auto font = SolidFont();
    const std::string text = "yes commander";
    const auto surface = gfx::MakeTextSurface(*font, text);
    // 13 characters, the space included, at 15 pixels each.
    ASSERT_EQ(surface->Width(), 195);
    ASSERT_EQ(surface->Height(), 15);
    for (size_t k = 0; k < text.size(); ++k) {
        SCOPED_TRACE(k);
        const uint32_t expected = text[k] == ' ' ? 0 : GlyphColour(text[k]);
        const int left = static_cast<int>(k) * 15;
        // Opposite corners of the cell, so a glyph shifted by one pixel in either direction shows
        // up.
        EXPECT_EQ(surface->GetPixel(left, 0), expected);
        EXPECT_EQ(surface->GetPixel(left + 14, 14), expected);
    }
}

TEST(MakeTextSurfaceTest, CharactersOutsideTheFontLeaveEmptyCells) {
    const auto font = SolidFont();
    // Counted from "a", these two would be glyphs 26 and -1, just off either end of the strip. The
    // "z" after them shows that the empty cells still take up their width.
    const auto surface = gfx::MakeTextSurface(*font, "A9 {`z");  // "{" and "`" border the font
    for (int k = 0; k < 5; ++k) EXPECT_EQ(surface->GetPixel(k * 15 + 7, 7), 0u) << k;
    EXPECT_EQ(surface->GetPixel(5 * 15, 0), GlyphColour('z'));
    EXPECT_THROW(gfx::MakeTextSurface(*font, ""), std::runtime_error);
}

TEST(DrawMessageTest, PlacedByItsLengthUnderTheBarsWindow) {
    const auto font = SolidFont();
    // The rounding comes after the 97 is taken off: 13 characters give 326.5 - 97 = 229.5, so 230,
    // while rounding 326.5 first would end at 229. With 15 characters 230.5 also gives 230, where
    // rounding halves up would give 231.
    const struct {
        const char* text;
        int x;  ///< (length + 640) / 2 - 97, halves to even
    } cases[] = {
        {"yes commander", 230},      // 229.5
        {"at your orders", 230},     // 230
        {"abcdefghijklmno", 230},    // 230.5
        {"on your commands", 231},   // 231
        {"abcdefghijklmnopq", 232},  // 231.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto back = platform::Surface::Create(640, 480);
        // The width starts at 0: DrawMessage has to set the right edge from the text.
        platform::Rect messageRect{0, 0, 0, 15};
        world::DrawMessage(*font, c.text, messageRect, *back);
        const int width = static_cast<int>(std::string(c.text).size()) * 15;
        EXPECT_EQ(messageRect, (platform::Rect{0, 0, width, 15}));
        EXPECT_EQ(back->GetPixel(c.x, 400), GlyphColour(c.text[0]));
        // The empty pixels beside and above the first glyph pin the corner exactly. For "yes
        // commander" the text covers x 230 to 424 and y 400 to 414.
        EXPECT_EQ(back->GetPixel(c.x - 1, 400), 0u);
        EXPECT_EQ(back->GetPixel(c.x, 399), 0u);
        EXPECT_EQ(back->GetPixel(c.x + width - 1, 414), GlyphColour(c.text[width / 15 - 1]));
        EXPECT_EQ(back->GetPixel(c.x + width, 414), 0u);
    }
}

TEST(DrawMessageTest, NoTextYetDrawsNothing) {
    const auto font = SolidFont();
    auto back = platform::Surface::Create(640, 480);
    platform::Rect messageRect{0, 0, 0, 15};
    // MakeTextSurface throws on an empty text, so DrawMessage must not let that reach its caller.
    EXPECT_NO_THROW(world::DrawMessage(*font, "", messageRect, *back));
    EXPECT_EQ(back->GetPixel(230, 400), 0u);
}

TEST(CountMessagePassTest, HidesOnlyWhenTheCountIsExactlyTheLimit) {
    const struct {
        int32_t frame;
        bool visibleAfter;
    } cases[] = {{24, true}, {25, false}, {26, true}};  // past 25 it never ends by itself
    // The limit is compared with the count before it goes up: 24 becomes 25 and the message stays,
    // 25 hides it and becomes 26. The count goes up in all three cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        bool visible = true;
        int32_t frame = c.frame;
        world::CountMessagePass(visible, frame, 25);
        EXPECT_EQ(visible, c.visibleAfter);
        EXPECT_EQ(frame, c.frame + 1);
    }
}

}  // namespace
}  // namespace salvo

/*
 * Checks how map text becomes a grid of cells with a world size, and how the bases are drawn from
 * the random source. Most map tests build their text in memory, a "columns,rows" header and then
 * rows of digits, and hand it to ParseMap; others read the generated map from the asset folder. An
 * accepted map is judged by its cells and by a world of 130 per cell, a refused one by its
 * MapError. The base test needs no map: it repeats the draws from an equal seed and compares.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/random.h"
#include "test_support.h"
#include "world/bases.h"
#include "world/map_grid.h"

namespace salvo::world {
namespace {

// The last row gets its CR LF too, so whatever a test appends afterwards starts on a new line.
std::string Rows(int count, const std::string& row) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row + "\r\n";
    return text;
}
// The parentheses matter: with braces this would be a string of two characters, the one of code 20
// and a '0'.
const std::string kRow20(20, '0');

// The grid is asked by column and then row, both from 0, so the digit at index 3 of each row is
// found at (3, 19) in the last one.
TEST(MapReaderTest, TwentyByTwentyGivesA2600PixelWorld) {
    std::string row = kRow20;
    row[3] = '1';
    const MapFile map = ParseMap("20,20\r\n" + Rows(20, row), "map1.txt");
    EXPECT_EQ(map.worldWidth, 2600);
    EXPECT_EQ(map.worldHeight, 2600);
    EXPECT_EQ(map.grid(3, 19), kObstacleCell);
    EXPECT_EQ(map.grid(4, 19), kOpenCell);
    // CellAt takes a place in the world, not a cell: 3 * 130 + 129.9 is 519.9, still in column 3,
    // while 520 would begin column 4.
    EXPECT_EQ(map.grid.CellAt(3 * 130 + 129.9, 0), kObstacleCell);
    EXPECT_THROW(map.grid(20, 0), std::out_of_range);
    // Just left of the world must be refused too. Division and truncation alone would turn -0.5
    // into column 0 and hide the error.
    EXPECT_THROW(map.grid.CellAt(-0.5, 10), std::out_of_range);
}

TEST(MapReaderTest, ReadsTheCellsAsTheFileHasThem) {
    std::string text = "20,20\n";  // plain LF line ends are read too
    text += "1x9" + std::string(17, '0') + "\n";
    // With the row above these are rows 0 to 17, which makes the short row number 18 and the full
    // one after it number 19.
    text += Rows(17, kRow20);
    text += "01\n";  // a short row inside the map
    // The last row has to be full, because the width of the world is taken from it; the short row
    // before it does no harm.
    text += std::string(19, '0') + "1\n";
    const MapFile map = ParseMap(text, "map1.txt");
    EXPECT_EQ(map.grid(0, 0), 1);
    EXPECT_EQ(map.grid(1, 0), 0) << "a non-digit is open ground";
    EXPECT_EQ(map.grid(2, 0), 9) << "a digit is its value, picture or not";
    EXPECT_EQ(map.grid(1, 18), 1);
    EXPECT_EQ(map.grid(5, 18), 0) << "cells the file does not reach stay open";
    EXPECT_EQ(map.grid(19, 19), 1);
    EXPECT_EQ(map.worldWidth, 2600);
    EXPECT_EQ(map.worldHeight, 2600);
}

// The world follows the header when the rows bear it out: 25 columns give 3250 and 30 rows give
// 3900. The cell (24, 29) is the last one, so nothing was cut to 20 by 20.
TEST(MapReaderTest, ALargerHeaderWithEveryRowGivesALargerWorld) {
    const MapFile map = ParseMap("25,30\r\n" + Rows(30, std::string(25, '0')), "map1.txt");
    EXPECT_EQ(map.grid.Rows(), 30);
    EXPECT_EQ(map.worldWidth, 25 * 130);
    EXPECT_EQ(map.worldHeight, 30 * 130);
    EXPECT_EQ(map.grid(24, 29), kOpenCell);
}

TEST(MapReaderTest, TheGeneratedMapAndAByteOrderMarkBeforeItAreRead) {
    // Opened as binary so that the CR LF pairs reach the parser unchanged on every platform.
    std::ifstream in(test::AssetDir() / "map1.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("\r\n"), std::string::npos) << "the generated map has CR LF";
    // The empty prefix reads the file as it is, the other puts the three bytes of the UTF-8 mark
    // before it. One mark is skipped; a second is an error, as the table of bad maps shows.
    for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
        const MapFile map = ParseMap(prefix + text.str(), "map1.txt");
        EXPECT_EQ(map.worldWidth, 2600);
        EXPECT_EQ(map.worldHeight, 2600);
    }
    EXPECT_EQ(ReadMapFile(test::AssetDir() / "map1.txt").worldWidth, 2600);
}

// A file cut short must never pass for a smaller map: each shorter beginning of the text either
// throws MapError or still gives the full world. An exception of another type is not caught here
// and fails the test.
TEST(MapReaderTest, EveryCutOfTheGeneratedMapIsRefusedOrWhole) {
    std::ifstream in(test::AssetDir() / "map1.txt", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    int refused = 0;
    for (size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        try {
            const MapFile map = ParseMap(text.substr(0, length), "map1.txt");
            EXPECT_EQ(map.worldWidth, 2600);  // only the last line end was cut
            EXPECT_EQ(map.worldHeight, 2600);
        } catch (const MapError&) {
            ++refused;
        }
    }
    // The loop tries text.size() beginnings, from empty to one byte short. Two of them are whole
    // maps: the one without the final LF, which ends in a CR, and the one without the final CR LF.
    EXPECT_EQ(refused, static_cast<int>(text.size()) - 2) << "all but the cuts in the last CR LF";
}

TEST(MapReaderTest, TrailingBlankLinesAreNotRows) {
    const struct {
        const char* name;
        int rows;
        // Follows the CR LF of the last row, so an end without a line end of its own is still a
        // separate, unfinished line.
        std::string end;
    } cases[] = {
        {"empty lines", 20, "\r\n\r\n"},
        {"a line of two spaces", 20, "  "},
        {"spaces and tabs with line ends", 20, " \t \r\n\t\r\n   \r\n"},
        {"a lone tab", 20, "\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MapFile map = ParseMap("20,20\r\n" + Rows(c.rows, kRow20) + c.end, "map1.txt");
        EXPECT_EQ(map.worldWidth, 2600) << "the width comes from the last real row";
        EXPECT_EQ(map.worldHeight, c.rows * 130);
    }
}

// One malformed map and the words its error must contain.
struct BadMap {
    const char* name;
    // A std::string and not a plain pointer, because the UTF-16 case holds zero bytes; its text is
    // built with an explicit length of 6 for the same reason.
    std::string text;
    const char* message;  ///< part of the error, which always names the file and the line
};

TEST(MapReaderTest, RejectsMalformedFilesNamingTheLine) {
    // Has a name because the table keeps only a pointer to its characters, so it must live until
    // the loop is done. A long header is quoted by its first 60 bytes, followed by its full
    // length.
    const std::string kLongQuote = "not \"" + std::string(60, '7') + "\"... (100000 bytes)";
    const BadMap cases[] = {
        {"empty file", "", "line 1"},
        {"no comma", "20 20\r\n", "line 1: the header"},
        {"not a number", "20,x\r\n", "line 1: the header"},
        {"too few columns", "19,20\r\n", "line 1: the number of columns"},
        {"too many rows", "20,251\r\n", "line 1: the number of rows"},
        {"row too long", "20,20\r\n" + Rows(2, kRow20) + kRow20 + "0\r\n", "line 4: row of 21"},
        {"more rows than the header", "20,20\r\n" + Rows(21, kRow20), "line 22: more row lines"},
        {"empty line between rows", "20,20\r\n" + Rows(3, kRow20) + "\r\n" + Rows(3, kRow20),
         "line 5: blank line between rows"},
        {"spaces between rows", "20,20\r\n" + Rows(3, kRow20) + " \t\r\n" + Rows(3, kRow20),
         "line 5: blank line between rows"},
        {"empty line before too many rows",
         "20,20\r\n" + Rows(4, kRow20) + "\r\n" + Rows(17, kRow20),
         "line 6: blank line between rows"},
        {"header only", "20,20\r\n", "line 2: no row lines"},
        {"header and blank lines only", "20,20\r\n  \r\n\r\n\t", "line 2: no row lines"},
        {"comma in a row", "20,20\r\n01,1\r\n", "line 2: a row holds digits only"},
        {"one short row", "20,20\r\n000\r\n",
         "line 3: the file ends after 1 row line, but the header promises 20 rows"},
        {"rows missing", "20,30\r\n" + Rows(25, kRow20),
         "line 27: the file ends after 25 row lines, but the header promises 30 rows"},
        {"last row cut", "20,20\r\n" + Rows(19, kRow20) + "0000",
         "line 21: the last row has 4 cells, but the header promises 20 columns: the world "
         "would be only 4 tiles wide"},
        {"header quoted", "20 20\r\n",
         "line 1: the header must be \"columns,rows\", two whole numbers, not \"20 20\""},
        {"tab in the header", "20,\t20\r\n" + Rows(20, kRow20),
         "line 1: the header must be \"columns,rows\", two whole numbers, not \"20,\\t20\": a "
         "tab is not allowed there"},
        {"huge number", "20,99999999999999999999\r\n",
         "line 1: the number of rows must be between 20 and 250, not \"99999999999999999999\""},
        {"long header", std::string(100000, '7') + "\r\n", kLongQuote.c_str()},
        {"CR line ends", "20,20\r" + std::string(20, '0') + "\r" + std::string(20, '0'),
         "line 1: a CR alone ends a line here; the map's line ends must be CR LF"},
        {"one lone CR", "20,20\n" + Rows(4, kRow20) + kRow20 + "\r" + kRow20,
         "line 6: a CR alone ends a line"},
        {"UTF-16 text",
         std::string("\xFF\xFE"
                     "2\0"
                     "0\0",
                     6),
         "line 1: the file starts with the byte-order mark of UTF-16 text"},
        {"UTF-8 mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "20,20\r\n",
         "not \"\\xEF\\xBB\\xBF20,20\": a byte-order mark is not allowed there"},
    };
    for (const BadMap& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseMap(c.text, "map1.txt");
            // ADD_FAILURE does not leave the function as FAIL would, so the remaining cases are
            // still tried.
            ADD_FAILURE() << "accepted";
        } catch (const MapError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with the file's name.
            EXPECT_EQ(what.rfind("map1.txt, ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// A file that cannot be opened gives the same MapError as a malformed one, so a caller needs one
// handler for both.
TEST(MapReaderTest, MissingFileNamesTheFile) {
    try {
        ReadMapFile("/nonexistent/map1.txt");
        FAIL() << "no error";
    } catch (const MapError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/map1.txt"), std::string::npos);
    }
}

// The order of the draws is part of what is checked: a base takes its x first and then its y, base
// after base. Another order would give other places from the same seed.
TEST(BasePlacementTest, DrawsXThenYOfEachBaseInItsBand) {
    struct Band {
        float y0, y1;
    };
    // The least y of each base and the bound it stays below. The first and last bands are shorter
    // than the three between them.
    const Band bands[5] = {{131, 520}, {521, 1040}, {1041, 1560}, {1561, 2080}, {2081, 2340}};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Two sources from one seed: PlaceBases draws from the first, the test repeats the draws
        // from the second.
        platform::Random random(seed), replay(seed);
        BaseArray bases;
        // Given an owner beforehand to show that PlaceBases makes the bases neutral itself and
        // does not rely on a fresh array.
        bases(3).Owner = kEnemyOwned;
        PlaceBases(bases, random);
        for (int i = 1; i <= 5; ++i) {
            // Two statements keep x before y; within one expression the order of the two calls
            // could be left to the compiler. With a draw below 1, x stays below 2209 + 131 = 2340.
            const float x = replay.Rnd() * 2209 + 131;
            // The factor is the height of the band: 131 + 389 = 520 for the first, 521 + 519 =
            // 1040 for the second, 2081 + 259 = 2340 for the last.
            const float y = replay.Rnd() * (i == 1   ? 389.f
                                            : i == 5 ? 259.f
                                                     : 519.f) +
                            bands[i - 1].y0;
            // Compared exactly, without a tolerance, so a change in how the sum is formed can fail
            // here even when the place looks the same.
            EXPECT_EQ(bases(i).X, x);
            EXPECT_EQ(bases(i).Y, y);
            EXPECT_GE(bases(i).X, 131);
            EXPECT_LT(bases(i).X, 2340);
            EXPECT_GE(bases(i).Y, bands[i - 1].y0);
            EXPECT_LT(bases(i).Y, bands[i - 1].y1);
            EXPECT_EQ(bases(i).Owner, kNeutral);
        }
    }
    BaseArray bases;
    // Bases are numbered 1 to 5; both neighbours of that range must throw.
    EXPECT_THROW(bases(0), std::out_of_range);
    EXPECT_THROW(bases(6), std::out_of_range);
}

}  // namespace
}  // namespace salvo::world

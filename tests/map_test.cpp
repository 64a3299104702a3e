#include <gtest/gtest.h>

#include <string>

#include "platform/random.h"
#include "world/bases.h"
#include "world/map_grid.h"

namespace salvo::world {
namespace {

std::string Rows(int count, const std::string& row) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row + "\r\n";
    return text;
}
const std::string kRow20(20, '0');

TEST(MapReaderTest, TwentyByTwentyGivesA2600PixelWorld) {
    std::string row = kRow20;
    row[3] = '1';
    const MapFile map = ParseMap("20,20\r\n" + Rows(20, row), "map1.txt");
    EXPECT_EQ(map.worldWidth, 2600);
    EXPECT_EQ(map.worldHeight, 2600);
    EXPECT_EQ(map.grid(3, 19), kObstacleCell);
    EXPECT_EQ(map.grid(4, 19), kOpenCell);
    EXPECT_EQ(map.grid.CellAt(3 * 130 + 129.9, 0), kObstacleCell);
    EXPECT_THROW(map.grid(20, 0), std::out_of_range);
    EXPECT_THROW(map.grid.CellAt(-0.5, 10), std::out_of_range);
}

TEST(MapReaderTest, ReadsTheCellsAsTheFileHasThem) {
    std::string text = "20,20\n";  // plain LF line ends are read too
    text += "1x9" + std::string(17, '0') + "\n";
    text += Rows(18, kRow20);
    text += "01\n";  // a short last row sets the world width
    const MapFile map = ParseMap(text, "map1.txt");
    EXPECT_EQ(map.grid(0, 0), 1);
    EXPECT_EQ(map.grid(1, 0), 0) << "a non-digit is open ground";
    EXPECT_EQ(map.grid(2, 0), 9) << "a digit is its value, picture or not";
    EXPECT_EQ(map.grid(1, 19), 1);
    EXPECT_EQ(map.grid(5, 19), 0) << "cells the file does not reach stay open";
    EXPECT_EQ(map.worldWidth, 260);
    EXPECT_EQ(map.worldHeight, 2600);
}

TEST(MapReaderTest, FewerRowsThanTheHeaderLeaveTheRestOpen) {
    const MapFile map = ParseMap("20,30\r\n" + Rows(25, kRow20), "map1.txt");
    EXPECT_EQ(map.grid.Rows(), 30);
    EXPECT_EQ(map.worldHeight, 25 * 130);
    EXPECT_EQ(map.grid(0, 29), kOpenCell);
}

TEST(MapReaderTest, TrailingBlankLinesAreNotRows) {
    const struct {
        const char* name;
        int rows;
        std::string end;
    } cases[] = {
        {"empty lines", 20, "\r\n\r\n"},
        {"a line of two spaces", 19, "  "},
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

struct BadMap {
    const char* name;
    std::string text;
    const char* message;  ///< part of the error, which always names the file and the line
};

TEST(MapReaderTest, RejectsMalformedFilesNamingTheLine) {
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
    };
    for (const BadMap& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseMap(c.text, "map1.txt");
            ADD_FAILURE() << "accepted";
        } catch (const MapError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("map1.txt, ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(MapReaderTest, MissingFileNamesTheFile) {
    try {
        ReadMapFile("/nonexistent/map1.txt");
        FAIL() << "no error";
    } catch (const MapError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/map1.txt"), std::string::npos);
    }
}

TEST(BasePlacementTest, DrawsXThenYOfEachBaseInItsBand) {
    struct Band {
        float y0, y1;
    };
    const Band bands[5] = {{131, 520}, {521, 1040}, {1041, 1560}, {1561, 2080}, {2081, 2340}};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        platform::Random random(seed), replay(seed);
        BaseArray bases;
        bases(3).Owner = kEnemyOwned;
        PlaceBases(bases, random);
        for (int i = 1; i <= 5; ++i) {
            const float x = replay.Rnd() * 2209 + 131;
            const float y = replay.Rnd() * (i == 1   ? 389.f
                                            : i == 5 ? 259.f
                                                     : 519.f) +
                            bands[i - 1].y0;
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
    EXPECT_THROW(bases(0), std::out_of_range);
    EXPECT_THROW(bases(6), std::out_of_range);
}

}  // namespace
}  // namespace salvo::world

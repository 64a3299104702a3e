// The generated pictures and the map, read from the program folder as the game reads them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image.h"

namespace {

using assetgen::Image;
using assetgen::kTransparent;

const std::filesystem::path kAssets = SALVO_ASSET_DIR;

Image Load(const char* file) {
    return assetgen::ReadBmp(kAssets / file);
}

struct PictureSize {
    const char* file;
    int width, height;
};

// Every picture the game loads, at the size its blits take from it.
const PictureSize kPictures[] = {
    {"robot1.bmp", 164, 1968},     {"robot.bmp", 144, 1728},      {"robot0.bmp", 164, 1968},
    {"robot3.bmp", 160, 1920},     {"tile1.bmp", 130, 130},       {"tile2.bmp", 130, 130},
    {"Base0.bmp", 130, 130},       {"Base1.bmp", 130, 130},       {"Base2.bmp", 130, 130},
    {"barra.bmp", 640, 115},       {"barra2.bmp", 640, 115},      {"myfont.bmp", 390, 15},
    {"Vline.bmp", 1, 1},           {"mouse.bmp", 23, 29},         {"SmallMap.bmp", 78, 78},
    {"smscreen.bmp", 20, 14},      {"smsspos.bmp", 2, 2},         {"smsepos.bmp", 2, 2},
    {"smblock.bmp", 4, 4},         {"smnode1.bmp", 4, 4},         {"smnode2.bmp", 4, 4},
    {"explosion1.bmp", 1860, 128}, {"explosion2.bmp", 2108, 128}, {"live.bmp", 71, 4},
    {"live1.bmp", 71, 4},          {"bullets.bmp", 3, 3},         {"bulletr.bmp", 3, 3},
    {"Sbullet.bmp", 6, 6},         {"Rbullet.bmp", 6, 6},         {"win.bmp", 200, 100},
    {"lose.bmp", 200, 100},        {"draw.bmp", 200, 100},        {"Slogo.bmp", 640, 480},
    {"again.bmp", 200, 22},        {"controls.bmp", 380, 250},
};

TEST(AssetTable, EveryPictureLoadsAtItsSize) {
    for (const PictureSize& p : kPictures) {
        SCOPED_TRACE(p.file);
        SDL_Surface* surface = SDL_LoadBMP((kAssets / p.file).string().c_str());
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        EXPECT_EQ(surface->w, p.width);
        EXPECT_EQ(surface->h, p.height);
        SDL_FreeSurface(surface);
    }
}

/// A rectangle [x0, x1) x [y0, y1) of a picture that must be all transparent (pure black) or
/// hold no transparent pixel at all.
struct Region {
    const char* file;
    int x0, y0, x1, y1;
    bool transparent;
};

const Region kRegions[] = {
    // Holes the game relies on.
    {"smscreen.bmp", 1, 1, 19, 13, true},
    {"barra.bmp", 222, 397 - 365, 479, 419 - 365, true},  // acknowledgement message window
    {"barra2.bmp", 222, 397 - 365, 479, 419 - 365, true},
    {"Base0.bmp", 0, 0, 6, 6, true},
    {"Base1.bmp", 124, 0, 130, 6, true},
    {"Base2.bmp", 0, 124, 6, 130, true},
    {"Base2.bmp", 124, 124, 130, 130, true},
    {"mouse.bmp", 20, 0, 23, 4, true},  // beside the arrow's tip
    {"mouse.bmp", 0, 26, 4, 29, true},
    {"Sbullet.bmp", 0, 0, 1, 1, true},  // round, not square
    // Solid parts.
    {"smscreen.bmp", 0, 0, 20, 1, false},
    {"Base1.bmp", 30, 30, 100, 100, false},
    {"mouse.bmp", 0, 0, 1, 1, false},  // the hot spot is visible
    {"barra.bmp", 0, 0, 640, 397 - 365, false},
    {"barra.bmp", 0, 419 - 365, 640, 115, false},
    {"barra2.bmp", 0, 0, 640, 397 - 365, false},
    {"barra2.bmp", 0, 419 - 365, 640, 115, false},
    // Pictures without any transparent pixel.
    {"tile1.bmp", 0, 0, 130, 130, false},
    {"tile2.bmp", 0, 0, 130, 130, false},
    {"SmallMap.bmp", 0, 0, 78, 78, false},
    {"live.bmp", 0, 0, 71, 4, false},
    {"live1.bmp", 0, 0, 71, 4, false},
    {"win.bmp", 0, 0, 200, 100, false},
    {"lose.bmp", 0, 0, 200, 100, false},
    {"draw.bmp", 0, 0, 200, 100, false},
    {"Slogo.bmp", 0, 0, 640, 480, false},
    // Plates with rounded corners: transparent at the very corner, solid inside.
    {"again.bmp", 0, 0, 1, 1, true},
    {"again.bmp", 199, 21, 200, 22, true},
    {"again.bmp", 6, 0, 194, 22, false},
    {"controls.bmp", 0, 249, 1, 250, true},
    {"controls.bmp", 6, 0, 374, 250, false},
};

TEST(AssetTable, TransparentWhereTheGameShowsThroughAndSolidElsewhere) {
    for (const Region& r : kRegions) {
        SCOPED_TRACE(testing::Message() << r.file << " (" << r.x0 << ", " << r.y0 << ")-(" << r.x1
                                        << ", " << r.y1 << ")");
        const Image image = Load(r.file);
        int wrong = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                if ((image.At(x, y) == kTransparent) != r.transparent) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AssetTable, TitleKeepsTheCreditAreaDark) {
    // The game writes its credit line in white at (280, 40) over the title picture.
    const Image title = Load("Slogo.bmp");
    int bright = 0;
    for (int y = 35; y <= 60; ++y)
        for (int x = 270; x <= 400; ++x) {
            const assetgen::Rgb p = title.At(x, y);
            bright += std::max({p.r, p.g, p.b}) > 80;
        }
    EXPECT_EQ(bright, 0);
}

TEST(AssetTable, TitleKeepsTheRecordLineDark) {
    // The game writes the player's record in white, centred under the keys, at y 460.
    const Image title = Load("Slogo.bmp");
    int bright = 0;
    for (int y = 460; y < 476; ++y)
        for (int x = 180; x < 460; ++x) {
            const assetgen::Rgb p = title.At(x, y);
            bright += std::max({p.r, p.g, p.b}) > 80;
        }
    EXPECT_EQ(bright, 0);
}

/// Mean colour difference between column `a` of one picture and column `b` of another.
double ColumnGap(const Image& left, int a, const Image& right, int b) {
    double sum = 0;
    for (int y = 0; y < left.Height(); ++y) {
        const assetgen::Rgb p = left.At(a, y), q = right.At(b, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    return sum / left.Height();
}

Image Transposed(const Image& image) {
    Image t(image.Height(), image.Width());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) t.At(y, x) = image.At(x, y);
    return t;
}

TEST(AssetTable, GroundTileRepeatsWithoutSeams) {
    // Across the seam the ground changes no more than between neighbouring columns inside.
    for (const Image& tile : {Load("tile1.bmp"), Transposed(Load("tile1.bmp"))}) {
        double inside = 0;
        for (int x = 0; x + 1 < tile.Width(); ++x) inside += ColumnGap(tile, x, tile, x + 1);
        inside /= tile.Width() - 1;
        EXPECT_LT(ColumnGap(tile, tile.Width() - 1, tile, 0), 1.5 * inside);
    }
}

TEST(AssetTable, ObstacleTileHasTheGroundTilesBorder) {
    // Same outer pixels, so obstacles join open ground in every direction.
    const Image ground = Load("tile1.bmp"), obstacle = Load("tile2.bmp");
    int differing = 0;
    for (int i = 0; i < 130; ++i)
        for (int k : {0, 1, 128, 129})
            differing +=
                (ground.At(i, k) != obstacle.At(i, k)) + (ground.At(k, i) != obstacle.At(k, i));
    EXPECT_EQ(differing, 0);
}

// --- The map ---

std::vector<std::string> MapRows() {
    std::ifstream in(kAssets / "map1.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(all.substr(start, end - start));
    EXPECT_EQ(start, all.size()) << "text after the last CR LF";
    return lines;
}

TEST(Map, TwentyRowsOfTwentyCellsWithCrLf) {
    const std::vector<std::string> lines = MapRows();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "20,20");
    for (size_t r = 1; r < lines.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(lines[r].size(), 20u);
        EXPECT_EQ(lines[r].find_first_not_of("01"), std::string::npos);
    }
}

class MapGrid : public testing::Test {
  protected:
    void SetUp() override {
        rows_ = MapRows();
        ASSERT_EQ(rows_.size(), 21u);
        rows_.erase(rows_.begin());
        for (const std::string& row : rows_) ASSERT_EQ(row.size(), 20u);
    }
    bool Open(int col, int row) const {
        return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) == '0';
    }
    std::vector<std::string> rows_;
};

TEST_F(MapGrid, StartCornersAreOpen) {
    // Player robots start on cells 1..2 and respawn searching from cell (1, 1); enemy robots start
    // on cells 15..17 and respawn searching from cell (18, 18).
    for (int c = 0; c <= 3; ++c)
        for (int r = 0; r <= 3; ++r) EXPECT_TRUE(Open(c, r)) << c << "," << r;
    for (int c = 15; c <= 19; ++c)
        for (int r = 15; r <= 19; ++r) EXPECT_TRUE(Open(c, r)) << c << "," << r;
}

TEST_F(MapGrid, EveryOpenCellReachesEveryOther) {
    std::vector<std::pair<int, int>> stack{{0, 0}};
    std::vector<bool> seen(400, false);
    seen[0] = true;
    int reached = 1;
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nc = c + dc, nr = r + dr;
            if (nc < 0 || nr < 0 || nc >= 20 || nr >= 20 || !Open(nc, nr)) continue;
            if (seen[static_cast<size_t>(nr * 20 + nc)]) continue;
            seen[static_cast<size_t>(nr * 20 + nc)] = true;
            ++reached;
            stack.push_back({nc, nr});
        }
    }
    int open = 0;
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 20; ++r) open += Open(c, r);
    EXPECT_EQ(reached, open);
}

TEST_F(MapGrid, EnemyLinesToTheBasesAreAlmostAlwaysOpen) {
    // Enemy robots walk straight from their start points to a base and stop for good in front
    // of a blocked cell. Over many random base placements (the bands of the world), lines from
    // every start point to every base corner must nearly always be open: lines to the far
    // bases, which first errands rarely choose, may cross the clusters near the top-left corner.
    const std::pair<double, double> starts[] = {{2280, 2280}, {2150, 2150}, {1990, 1990},
                                                {1990, 2280}, {2150, 1990}, {2280, 2150}};
    const std::pair<double, double> bands[] = {
        {389, 131}, {519, 521}, {519, 1041}, {519, 1561}, {259, 2081}};
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> unit(0, 1);
    int lines = 0, blocked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        for (const auto& [yRange, yStart] : bands) {
            const double bx = unit(engine) * 2209 + 131, by = unit(engine) * yRange + yStart;
            for (const auto& [sx, sy] : starts) {
                const int steps = static_cast<int>(std::hypot(bx - sx, by - sy)) + 1;
                bool open = true;
                for (int k = 0; k <= steps && open; ++k) {
                    const double t = static_cast<double>(k) / steps;
                    open = Open(static_cast<int>((sx + (bx - sx) * t) / 130),
                                static_cast<int>((sy + (by - sy) * t) / 130));
                }
                ++lines;
                blocked += !open;
            }
        }
    }
    EXPECT_LT(blocked * 20, lines) << blocked << " of " << lines << " lines blocked";
}

TEST_F(MapGrid, NoClosedTwoByTwoBlock) {
    // A capture pad's capture area spans parts of at least two columns and two rows: it is cut
    // off entirely only by a closed 2 x 2 block of obstacles.
    for (int c = 0; c < 19; ++c)
        for (int r = 0; r < 19; ++r)
            EXPECT_TRUE(Open(c, r) || Open(c + 1, r) || Open(c, r + 1) || Open(c + 1, r + 1))
                << c << "," << r;
}

}  // namespace

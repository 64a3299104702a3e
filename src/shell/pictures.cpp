#include "shell/pictures.h"

#include "gfx/load_surface.h"

namespace salvo {

namespace {

using platform::PictureSize;

// The size of every picture, fixed by what the game's blits take from it.
constexpr int kTwinGunFrame = 82;      // frames of both sides' kind-1 robots
constexpr int kPlayerHeavyFrame = 72;  // the player's kind-2 robots
constexpr int kEnemyHeavyFrame = 80;   // the enemy's kind-2 robots
constexpr int kFacings = 24;           // one row of frames per facing
constexpr int kWalkFrames = 2;         // one column per walking frame
constexpr int kExplosionCellW = 124;   // explosion cells, side by side
constexpr int kExplosionCellH = 128;
constexpr int kGlyph = 15;  // font glyphs "a" to "z", side by side
constexpr int kTile = 130;

constexpr PictureSize Sheet(int frame) {
    return {kWalkFrames * frame, kFacings * frame};
}

}  // namespace

void LoadPictures(Pictures& p, const std::filesystem::path& folder) {
    auto load = [&](const char* file, int16_t cols, int16_t rows, PictureSize size) {
        return gfx::LoadSurface(folder / file, cols, rows, 1, size);
    };
    constexpr PictureSize kTileSize{kTile, kTile};
    constexpr PictureSize kMiniMark{4, 4};
    constexpr PictureSize kMiniDot{2, 2};
    constexpr PictureSize kLife{71, 4};
    constexpr PictureSize kTwinShot{3, 3};
    constexpr PictureSize kHeavyShot{6, 6};
    constexpr PictureSize kEndPicture{200, 100};
    // Sheets are loaded 2 x 2 and only their top-left copy is used; the line source is
    // stretched into a 640-wide and a 480-high strip; the end pictures are repeated 3 x 5.
    p.surfRobot1 = load("robot1.bmp", 2, 2, Sheet(kTwinGunFrame));
    p.surfRobot = load("robot.bmp", 2, 2, Sheet(kPlayerHeavyFrame));
    p.surfRobot0 = load("robot0.bmp", 2, 2, Sheet(kTwinGunFrame));
    p.surfRobot3 = load("robot3.bmp", 2, 2, Sheet(kEnemyHeavyFrame));
    p.surfTileBuffer = load("tile1.bmp", 6, 5, kTileSize);
    p.surfTiles(0) = load("tile1.bmp", 1, 1, kTileSize);
    p.surfTiles(1) = load("tile2.bmp", 1, 1, kTileSize);
    p.surfBase0 = load("Base0.bmp", 1, 1, kTileSize);
    p.surfBase1 = load("Base1.bmp", 1, 1, kTileSize);
    p.surfBase2 = load("Base2.bmp", 1, 1, kTileSize);
    p.surfBar = load("barra.bmp", 1, 1, {640, 115});
    p.surfBarRed = load("barra2.bmp", 1, 1, {640, 115});
    p.surfFont = load("myfont.bmp", 1, 1, {26 * kGlyph, kGlyph});
    p.surfHLine = load("Vline.bmp", 640, 1, {1, 1});  // one pixel, the colour of every line
    p.surfVLine = load("Vline.bmp", 1, 480, {1, 1});
    p.surfCursor = load("mouse.bmp", 1, 1, {23, 29});
    p.surfMiniMap = load("SmallMap.bmp", 1, 1, {78, 78});
    p.surfMiniScreen = load("smscreen.bmp", 1, 1, {20, 14});
    p.surfMiniPlayer = load("smsspos.bmp", 1, 1, kMiniDot);
    p.surfMiniEnemy = load("smsepos.bmp", 1, 1, kMiniDot);
    p.surfMiniBlock = load("smblock.bmp", 1, 1, kMiniMark);
    p.surfMiniNode1 = load("smnode1.bmp", 1, 1, kMiniMark);
    p.surfMiniNode2 = load("smnode2.bmp", 1, 1, kMiniMark);
    p.surfExplosion1 = load("explosion1.bmp", 2, 2, {15 * kExplosionCellW, kExplosionCellH});
    p.surfExplosion2 = load("explosion2.bmp", 2, 2, {17 * kExplosionCellW, kExplosionCellH});
    p.surfLife = load("live.bmp", 1, 1, kLife);
    p.surfLife1 = load("live1.bmp", 1, 1, kLife);
    p.surfBullets = load("bullets.bmp", 1, 1, kTwinShot);
    p.surfBulletR = load("bulletr.bmp", 1, 1, kTwinShot);
    p.surfSBullet = load("Sbullet.bmp", 1, 1, kHeavyShot);
    p.surfRBullet = load("Rbullet.bmp", 1, 1, kHeavyShot);
    p.surfWin = load("win.bmp", 3, 5, kEndPicture);
    p.surfLose = load("lose.bmp", 3, 5, kEndPicture);
    p.surfDraw = load("draw.bmp", 3, 5, kEndPicture);
    p.surfLogo = load("Slogo.bmp", 2, 2, {640, 480});
    // What the player's loop around the match shows.
    p.surfAgain = load("again.bmp", 1, 1, {200, 22});
    p.surfControls = load("controls.bmp", 1, 1, {380, 250});
}

}  // namespace salvo

#include "shell/pictures.h"

#include "gfx/load_surface.h"

namespace salvo {

void LoadPictures(Pictures& p, const std::filesystem::path& folder) {
    auto load = [&](const char* file, int16_t cols, int16_t rows) {
        return gfx::LoadSurface(folder / file, cols, rows);
    };
    // Sheets are loaded 2 x 2 and only their top-left copy is used; the line source is
    // stretched into a 640-wide and a 480-high strip; win and lose are repeated 3 x 5.
    p.surfRobot1 = load("robot1.bmp", 2, 2);
    p.surfRobot = load("robot.bmp", 2, 2);
    p.surfRobot0 = load("robot0.bmp", 2, 2);
    p.surfRobot3 = load("robot3.bmp", 2, 2);
    p.surfTileBuffer = load("tile1.bmp", 6, 5);
    p.surfTiles(0) = load("tile1.bmp", 1, 1);
    p.surfTiles(1) = load("tile2.bmp", 1, 1);
    p.surfBase0 = load("Base0.bmp", 1, 1);
    p.surfBase1 = load("Base1.bmp", 1, 1);
    p.surfBase2 = load("Base2.bmp", 1, 1);
    p.surfBar = load("barra.bmp", 1, 1);
    p.surfFont = load("myfont.bmp", 1, 1);
    p.surfHLine = load("Vline.bmp", 640, 1);
    p.surfVLine = load("Vline.bmp", 1, 480);
    p.surfCursor = load("mouse.bmp", 1, 1);
    p.surfMiniMap = load("SmallMap.bmp", 1, 1);
    p.surfMiniScreen = load("smscreen.bmp", 1, 1);
    p.surfMiniPlayer = load("smsspos.bmp", 1, 1);
    p.surfMiniEnemy = load("smsepos.bmp", 1, 1);
    p.surfMiniBlock = load("smblock.bmp", 1, 1);
    p.surfMiniNode1 = load("smnode1.bmp", 1, 1);
    p.surfMiniNode2 = load("smnode2.bmp", 1, 1);
    p.surfExplosion1 = load("explosion1.bmp", 2, 2);
    p.surfExplosion2 = load("explosion2.bmp", 2, 2);
    p.surfLife = load("live.bmp", 1, 1);
    p.surfLife1 = load("live1.bmp", 1, 1);
    p.surfBullets = load("bullets.bmp", 1, 1);
    p.surfBulletR = load("bulletr.bmp", 1, 1);
    p.surfSBullet = load("Sbullet.bmp", 1, 1);
    p.surfRBullet = load("Rbullet.bmp", 1, 1);
    p.surfWin = load("win.bmp", 3, 5);
    p.surfLose = load("lose.bmp", 3, 5);
    p.surfLogo = load("Slogo.bmp", 2, 2);
}

}  // namespace salvo

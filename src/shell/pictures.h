// Every picture of the game, loaded once at start-up from the program folder.
#pragma once

#include <filesystem>
#include <memory>

#include "common/bounded_array.h"
#include "platform/pictures/surface.h"

namespace salvo {

struct Pictures {
    using Picture = std::unique_ptr<platform::Surface>;
    Picture surfRobot1;      ///< player kind-1 sprite sheet
    Picture surfRobot;       ///< player kind-2 sprite sheet
    Picture surfRobot0;      ///< enemy kind-1 sprite sheet
    Picture surfRobot3;      ///< enemy kind-2 sprite sheet
    Picture surfTileBuffer;  ///< 780 x 650: the visible tiles are composed here every pass
    BoundedArray<Picture, 0, 2> surfTiles;  ///< tile of each cell value; element 2 stays empty
    Picture surfBase0;                      ///< neutral base
    Picture surfBase1;                      ///< player base
    Picture surfBase2;                      ///< enemy base
    Picture surfBar;                        ///< status bar, 640 x 115: blue's view
    Picture surfBarRed;                     ///< the same seen from red: red's force on the left
    Picture surfFont;                       ///< bitmap font, 15 x 15 glyphs from "a"
    Picture surfHLine;                      ///< 640 x 1 line source
    Picture surfVLine;                      ///< 1 x 480 line source
    Picture surfCursor;                     ///< 23 x 29, hot spot top-left
    Picture surfMiniMap;                    ///< minimap background, 78 x 78
    Picture surfMiniScreen;                 ///< minimap view marker, 20 x 14
    Picture surfMiniPlayer;                 ///< minimap dot of a player robot
    Picture surfMiniEnemy;                  ///< minimap dot of an enemy robot
    Picture surfMiniBlock;                  ///< minimap obstacle and neutral base mark
    Picture surfMiniNode1;                  ///< minimap player base mark
    Picture surfMiniNode2;                  ///< minimap enemy base mark
    Picture surfExplosion1;                 ///< explosion sheet of selector 1 (15 cells)
    Picture surfExplosion2;                 ///< explosion sheet of selector 0 (17 cells)
    Picture surfLife;                       ///< player health-bar fill
    Picture surfLife1;                      ///< enemy health-bar fill
    Picture surfBullets;                    ///< enemy kind-1 shot
    Picture surfBulletR;                    ///< player kind-1 shot
    Picture surfSBullet;                    ///< enemy kind-2 shot
    Picture surfRBullet;                    ///< player kind-2 shot
    Picture surfWin;                        ///< victory picture
    Picture surfLose;                       ///< defeat picture
    Picture surfDraw;                       ///< a tie between two players
    Picture surfLogo;                       ///< title picture; released when the title screen ends
    Picture surfAgain;     ///< 200 x 22: the keys to play again or quit, under the end picture
    Picture surfControls;  ///< 380 x 250: the help shown over the match on F1
};

/// Loads every picture from `folder` in the order of the asset list. Throws naming the file
/// that is missing or unreadable.
void LoadPictures(Pictures& pictures, const std::filesystem::path& folder);

}  // namespace salvo

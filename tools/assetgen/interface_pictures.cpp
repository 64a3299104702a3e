/*
 * Draws the game's terrain, status bar, font, minimap, shot and screen pictures and saves them
 * under fixed file names directly in the output folder. Each picture comes from a function in the
 * terrain, font or ui namespace and goes to WriteBmp as a temporary, so none outlives its own
 * statement. An exception from any step ends the run and leaves the files already written in
 * place.
 */
#include <string>

#include "font_bitmap.h"
#include "generators.h"
#include "terrain_tiles.h"
#include "ui_pictures.h"

namespace assetgen {
void GenerateInterfacePictures(const Path& out) {
    using ui::Side;
    WriteBmp(terrain::GroundTile(), out / "tile1.bmp");
    WriteBmp(terrain::ObstacleTile(), out / "tile2.bmp");
    for (int owner = 0; owner < 3; ++owner)
        WriteBmp(terrain::BaseTile(owner), out / ("Base" + std::to_string(owner) + ".bmp"));
    WriteBmp(ui::StatusBar(Side::Player), out / "barra.bmp");
    WriteBmp(ui::StatusBar(Side::Enemy), out / "barra2.bmp");
    WriteBmp(font::BitmapFont(), out / "myfont.bmp");
    WriteBmp(ui::LineSource(), out / "Vline.bmp");
    WriteBmp(ui::Cursor(), out / "mouse.bmp");
    WriteBmp(ui::MinimapBackground(), out / "SmallMap.bmp");
    WriteBmp(ui::MinimapView(), out / "smscreen.bmp");
    WriteBmp(ui::MinimapDot(Side::Player), out / "smsspos.bmp");
    WriteBmp(ui::MinimapDot(Side::Enemy), out / "smsepos.bmp");
    // Mark 0 goes to the block file; marks 1 and 2 match the digit in their file names.
    WriteBmp(ui::MinimapMark(0), out / "smblock.bmp");
    WriteBmp(ui::MinimapMark(1), out / "smnode1.bmp");
    WriteBmp(ui::MinimapMark(2), out / "smnode2.bmp");
    WriteBmp(ui::HealthFill(Side::Player), out / "live.bmp");
    WriteBmp(ui::HealthFill(Side::Enemy), out / "live1.bmp");
    // In these four names s stands with the enemy and r with the player, unlike smsspos.bmp above,
    // which is the player's.
    WriteBmp(ui::Shot(Side::Enemy, 1), out / "bullets.bmp");
    WriteBmp(ui::Shot(Side::Player, 1), out / "bulletr.bmp");
    WriteBmp(ui::Shot(Side::Enemy, 2), out / "Sbullet.bmp");
    WriteBmp(ui::Shot(Side::Player, 2), out / "Rbullet.bmp");
    WriteBmp(ui::EndPanel(ui::Outcome::Victory), out / "win.bmp");
    WriteBmp(ui::EndPanel(ui::Outcome::Defeat), out / "lose.bmp");
    WriteBmp(ui::EndPanel(ui::Outcome::Draw), out / "draw.bmp");
    WriteBmp(ui::TitleScreen(), out / "Slogo.bmp");
    WriteBmp(ui::PlayAgainStrip(), out / "again.bmp");
    WriteBmp(ui::ControlsHelp(), out / "controls.bmp");
}
}  // namespace assetgen

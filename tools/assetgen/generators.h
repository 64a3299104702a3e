// The generators of the asset generator: each writes its files into the program folder.
#pragma once

#include <filesystem>

namespace assetgen {

using Path = std::filesystem::path;

/// robot1.bmp, robot.bmp (player kinds 1 and 2), robot0.bmp, robot3.bmp (enemy kinds 1 and 2).
void GenerateRobotSheets(const Path& outDir);
/// explosion1.bmp (15 cells) and explosion2.bmp (17 cells).
void GenerateExplosions(const Path& outDir);
/// Tiles, bases, status bar, font, cursor, minimap pieces, health bars, line source, shots,
/// victory, defeat and title pictures, the strip under the last two and the help.
void GenerateInterfacePictures(const Path& outDir);
/// map1.txt.
void GenerateMap(const Path& outDir);
/// The eight wave files in Audio/.
void GenerateSounds(const Path& outDir);
/// Audio/Music.mid.
void GenerateMusic(const Path& outDir);
/// The sizes of the icon's smaller copies, for the icon themes of desktops and menus.
inline constexpr int kSmallerIconSizes[] = {64, 48, 32};
/// salvo.png: the desktop icon, 128 x 128 with transparency; salvo-N.png: the same picture
/// N x N for each of kSmallerIconSizes.
void GenerateIcon(const Path& outDir);
/// One PNG showing every generated picture of `assetDir` for review.
void WriteContactSheet(const Path& assetDir, const Path& pngFile);

}  // namespace assetgen

// salvo-assetgen OUTDIR            generates every asset of the game into OUTDIR
// salvo-assetgen --contact-sheet ASSETDIR FILE.png   writes a review sheet of the pictures
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "generators.h"

int main(int argc, char** argv) {
    try {
        // argc counts the program name, so the sheet form needs exactly four entries; testing it
        // first leaves a single folder argument as the other accepted form.
        if (argc == 4 && std::string_view(argv[1]) == "--contact-sheet") {
            assetgen::WriteContactSheet(argv[2], argv[3]);
            return 0;
        }
        if (argc != 2) {
            std::fprintf(stderr,
                         "usage: salvo-assetgen OUTDIR\n"
                         "       salvo-assetgen --contact-sheet ASSETDIR FILE.png\n");
            // Exit code 2 marks wrong usage, 1 a failed run.
            return 2;
        }
        const assetgen::Path out = argv[1];
        // Creates OUTDIR as well when it is missing, and accepts folders that already exist. It
        // must precede the generators, because opening an output file, such as Audio/Music.mid,
        // does not create its folder.
        std::filesystem::create_directories(out / "Audio");
        assetgen::GenerateMap(out);
        assetgen::GenerateInterfacePictures(out);
        assetgen::GenerateExplosions(out);
        assetgen::GenerateRobotSheets(out);
        assetgen::GenerateIcon(out);
        assetgen::GenerateSounds(out);
        assetgen::GenerateMusic(out);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "salvo-assetgen: %s\n", e.what());
        return 1;
    }
}

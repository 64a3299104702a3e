// Damaged bitmap files are refused from their headers, before their pixels are allocated.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gfx/load_surface.h"
#include "headless/runner.h"
#include "platform/pictures/surface.h"
#include "test_support.h"

namespace salvo {
namespace {

// Builds bitmap files in memory, sound ones and ones whose headers lie, and checks how the loaders
// and the whole headless game take them. PutLe writes the little-endian numbers from which
// Bmp::Bytes puts a file together, while Palette, Masks and RunLength supply the less usual
// contents. The tests write those bytes into a temporary directory and load them, expecting either
// a picture of a given size or a std::runtime_error that names the file and the reason. The last
// tests put damaged files among copies of the game's assets, and load pictures in a child process
// that is short of memory.
void PutLe(std::string& out, int64_t value, int bytes) {
    // The lowest byte goes first and bytes beyond `bytes` are dropped. Negative values come out in
    // two's complement: -2 in four bytes is FE FF FF FF, which is how a top-down height is stored.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// What a bitmap file's headers say, and how many bytes of pixels follow them.
struct Bmp {
    // The cases fill these fields by position, as in Bmp{2, 2, 16, 24, 0, true}, so a new field
    // belongs at the end and the order must stay.
    int64_t width = 2;
    int64_t height = 2;
    int64_t dataBytes = 16;  ///< 2 x 2 pixels of 24 bits: two rows padded to 8 bytes
    int bitsPerPixel = 24;
    // The cases use 0 for plain rows, 1 for 8-bit run-length codes and 3 for colour masks; 9
    // stands for an unknown method.
    int compression = 0;
    bool oldHeader = false;    ///< the 12-byte header with 16-bit sizes
    std::string table = {};    ///< colour masks and palette between the header and the pixels
    int64_t pixelOffset = -1;  ///< -1: where the pixels really start
    std::string pixels = {};   ///< the pixel bytes; empty: dataBytes bytes of 0x50

    std::string Bytes() const {
        const int headerBytes = oldHeader ? 12 : 40;
        // Where the pixels really begin, after the 14-byte file header, the information header and
        // the table. That is 54 with no table, 66 with three masks and 1078 with a 256-colour
        // palette, the numbers that the refusal messages quote.
        const int64_t start = 14 + headerBytes + static_cast<int64_t>(table.size());
        const std::string data =
            pixels.empty() ? std::string(static_cast<size_t>(dataBytes), '\x50') : pixels;
        std::string out = "BM";
        PutLe(out, start + static_cast<int64_t>(data.size()), 4);
        PutLe(out, 0, 4);
        // Only the claim changes here: the pixels stay at `start` whatever the header says, so an
        // offset of 53 or 5000 is a lie about an otherwise sound file.
        PutLe(out, pixelOffset < 0 ? start : pixelOffset, 4);
        PutLe(out, headerBytes, 4);
        // In the 12-byte header the sizes have 16 bits, so 65535 is the largest width it can
        // claim.
        const int sizeBytes = oldHeader ? 2 : 4;
        PutLe(out, width, sizeBytes);
        PutLe(out, height, sizeBytes);
        // The number of colour planes, which is 1 in a bitmap file.
        PutLe(out, 1, 2);
        PutLe(out, bitsPerPixel, 2);
        if (!oldHeader) {
            PutLe(out, compression, 4);
            PutLe(out, static_cast<int64_t>(data.size()), 4);
            // The last two of these are the palette counts. Zero colours used means a full
            // palette, 256 entries at 8 bits, which is what Palette(8) supplies.
            for (int i = 0; i < 4; ++i) PutLe(out, 0, 4);  // resolution and palette
        }
        return out + table + data;
    }
};

/// A palette of 2^bits grey entries of four bytes.
std::string Palette(int bits) {
    std::string out;
    // Each entry comes out as 40 40 40 00: blue, green, red and an unused byte. At 8 bits this
    // makes 1,024 bytes.
    for (int i = 0; i < (1 << bits); ++i) PutLe(out, 0x404040, 4);
    return out;
}

/// Three 32-bit colour masks.
std::string Masks(uint32_t red, uint32_t green, uint32_t blue) {
    std::string out;
    // The order matters: the format stores the red mask first, then green, then blue.
    for (const uint32_t m : {red, green, blue}) PutLe(out, m, 4);
    return out;
}

/// 1,080 bytes of run-length pixels claiming `side` x `side`: headers, palette, end of picture.
std::string RunLength(int64_t side) {
    // The data size of 0 has no effect, because `pixels` is filled in below and Bytes then ignores
    // it.
    Bmp b{side, side, 0, 8, 1};
    b.table = Palette(8);
    // The length must be given: the first byte is zero, so without it the string would be empty.
    // The codes 00 01 end the picture at once, which lets a tiny file claim any size.
    b.pixels = std::string("\x00\x01", 2);
    return b.Bytes();
}

struct PictureCase {
    const char* name;
    std::string bytes;
    const char* refusal;        ///< part of the message; nullptr: the picture loads
    int width = 0, height = 0;  ///< of a picture that loads
};

// A sound file of 54 + 16 = 70 bytes. It must stand before kCases, which cuts it short while being
// initialised: objects in one source file are initialised in order.
const std::string kTwoByTwo = Bmp{}.Bytes();

// Rows are padded to a multiple of 4 bytes. A row of 64 pixels takes 192 bytes and needs no
// padding, so 64 rows and 54 bytes of headers need 12,342 bytes. A row of 2 pixels takes 6 bytes
// padded to 8, so two rows need 70 bytes in all, and a file without the last padding has 68. The
// bound on all pixels, 16,777,216, is exactly 4096 x 4096, so that size still loads.
const PictureCase kCases[] = {
    {"huge height", Bmp{640, 12451955, 640 * 115 * 3}.Bytes(),
     "claims 640 x 12451955 pixels, more than 16384 on a side"},
    {"huge width", Bmp{13959808, 480, 640 * 480 * 3}.Bytes(),
     "claims 13959808 x 480 pixels, more than 16384 on a side"},
    {"width one above the limit", Bmp{16385, 1, 16385 * 3 + 1}.Bytes(), "more than 16384"},
    {"width at the limit", Bmp{16384, 1, 16384 * 3}.Bytes(), nullptr, 16384, 1},
    {"zero width", Bmp{0, 10, 0}.Bytes(), "claims 0 x 10 pixels, an empty or negative size"},
    {"zero height", Bmp{10, 0, 0}.Bytes(), "claims 10 x 0 pixels, an empty or negative size"},
    {"negative width", Bmp{-10, 10, 0}.Bytes(), "claims -10 x 10 pixels, an empty or negative"},
    {"rows stored top-down", Bmp{2, -2}.Bytes(), nullptr, 2, 2},
    {"top-down beyond the limit", Bmp{2, -20000}.Bytes(), "claims 2 x -20000 pixels, more"},
    {"pixels cut short", Bmp{64, 64, 1000}.Bytes(),
     "claims 64 x 64 pixels, which need 12342 bytes, but the file holds only 1054"},
    {"every row with its padding", Bmp{2, 2, 8 + 8}.Bytes(), nullptr, 2, 2},
    {"last row without its padding", Bmp{2, 2, 8 + 6}.Bytes(),
     "claims 2 x 2 pixels, which need 70 bytes, but the file holds only 68"},
    {"cut inside the headers", kTwoByTwo.substr(0, 30), "cut short (30 bytes"},
    {"empty file", "", "cut short (0 bytes"},
    {"not a bitmap", "PK\x03\x04 and more bytes than the headers of a bitmap",
     "not a Windows bitmap"},
    {"unknown depth", Bmp{2, 2, 16, 7}.Bytes(), "claims 2 x 2 pixels of 7 bits each"},
    {"unknown compression", Bmp{2, 2, 16, 24, 9}.Bytes(), "stored with compression 9"},
    {"run-length pixels beyond the limit", Bmp{20000, 8, 2, 8, 1}.Bytes(),
     "claims 20000 x 8 pixels, more than 16384"},
    {"old header", Bmp{2, 2, 16, 24, 0, true}.Bytes(), nullptr, 2, 2},
    {"old header beyond the limit", Bmp{65535, 1, 16, 24, 0, true}.Bytes(),
     "claims 65535 x 1 pixels, more than 16384"},
    {"run-length pixels claiming gigabytes", RunLength(16384),
     "claims 16384 x 16384 pixels, more than 16777216 in all"},
    {"run-length pixels at the bound", RunLength(4096), nullptr, 4096, 4096},
    {"pixels said to start at byte 0", Bmp{2, 2, 16, 24, 0, false, "", 0}.Bytes(),
     "its pixels are said to start at byte 0, inside its headers and colour table, which end "
     "at byte 54"},
    {"pixels said to start inside the information header",
     Bmp{2, 2, 16, 24, 0, false, "", 53}.Bytes(), "start at byte 53, inside its headers"},
    {"pixels said to start inside the colour masks",
     Bmp{2, 2, 16, 32, 3, false, Masks(0xFF0000, 0xFF00, 0xFF), 60}.Bytes(),
     "start at byte 60, inside its headers and colour table, which end at byte 66"},
    {"pixels said to start inside the palette",
     Bmp{2, 2, 8, 8, 0, false, Palette(8), 54 + 1000}.Bytes(),
     "start at byte 1054, inside its headers and colour table, which end at byte 1078"},
    {"pixels said to start past the end", Bmp{2, 2, 16, 24, 0, false, "", 5000}.Bytes(),
     "start at byte 5000, but the file holds only 70 bytes"},
    {"palette pixels after the palette", Bmp{2, 2, 8, 8, 0, false, Palette(8)}.Bytes(), nullptr, 2,
     2},
    {"run-length pixels cut short",
     [] {
         Bmp b{8, 8, 0, 8, 1, false, Palette(8)};
         b.pixels = std::string("\x04\x01", 2);  // four pixels, then the file ends
         return b.Bytes();
     }(),
     "its pixel data ends before all 8 x 8 pixels are read: the file is cut short or its "
     "run-length codes are damaged"},
    {"colour masks of no known format", Bmp{2, 2, 8, 16, 3, false, Masks(1, 2, 4)}.Bytes(),
     "its colour masks describe no pixel format this game can read"},
};

TEST(DamagedPictureTest, IsRefusedFromItsHeadersNamingTheFileAndTheSizeItClaims) {
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "picture.bmp";
    for (const PictureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so a message can be checked against one path.
        test::WriteFile(file, c.bytes);
        if (!c.refusal) {
            std::unique_ptr<platform::Surface> picture;
            // Fatal on an exception, since `picture` would stay null and be dereferenced below.
            ASSERT_NO_THROW(picture = platform::Surface::LoadBmp(file));
            EXPECT_EQ(picture->Width(), c.width);
            EXPECT_EQ(picture->Height(), c.height);
            continue;
        }
        try {
            platform::Surface::LoadBmp(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The path is checked apart from the reason, so this test leaves open what stands
            // between them.
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.refusal), std::string::npos) << what;
        }
    }
}

// The required size is compared before the general bound is applied: RunLength(16384) is refused
// here for not being 130 x 130, and not for its number of pixels as in the test above. Bytes
// beyond the last row do no harm: the 6 x 6 case needs 20 bytes a row and supplies 24.
TEST(DamagedPictureTest, APictureOfAnotherSizeThanTheGameNeedsIsRefused) {
    const struct {
        const char* name;
        std::string bytes;
        platform::PictureSize required;
        const char* refusal;  ///< nullptr: the picture loads
    } cases[] = {
        {"half the size",
         Bmp{72, 864, 72 * 3 * 864}.Bytes(),
         {144, 1728},
         "it is 72 x 864 pixels, but the game needs 144 x 1728"},
        {"one row short",
         Bmp{640, 114, 640 * 3 * 114}.Bytes(),
         {640, 115},
         "it is 640 x 114 pixels, but the game needs 640 x 115"},
        {"rows stored top-down", Bmp{6, -6, 24 * 6}.Bytes(), {6, 6}, nullptr},
        {"the right size", Bmp{3, 3, 12 * 3}.Bytes(), {3, 3}, nullptr},
        {"run-length pixels claiming gigabytes",
         RunLength(16384),
         {130, 130},
         "it is 16384 x 16384 pixels, but the game needs 130 x 130"},
    };
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "picture.bmp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(file, c.bytes);
        // A view of the table's own bytes, not a copy, for the overload that reads from memory.
        const auto bytes =
            std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        if (!c.refusal) {
            EXPECT_EQ(platform::Surface::LoadBmp(file, c.required)->Width(), c.required.width);
            EXPECT_EQ(platform::Surface::LoadBmp(bytes, "x", c.required)->Height(),
                      c.required.height);
            continue;
        }
        // The same bytes go in once from the file and once from memory, and both ways must give
        // the same message.
        for (const bool fromMemory : {false, true}) {
            try {
                fromMemory ? platform::Surface::LoadBmp(bytes, file.string(), c.required)
                           : gfx::LoadSurface(file, 2, 2, 1, c.required);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                const std::string what = e.what();
                // The memory overload is given the path as its name, so a single expectation,
                // path, colon and reason, fits both.
                EXPECT_NE(what.find(file.string() + ": " + c.refusal), std::string::npos) << what;
            }
        }
    }
}

TEST(DamagedPictureTest, CopiesBeyondTheLargestPictureAreRefusedNamingTheFile) {
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "Vline.bmp";
    // This file loads by itself, as the case with the width at the limit shows, so the refusal
    // below can only come from the copies.
    test::WriteFile(file, Bmp{16384, 1, 16384 * 3}.Bytes());
    try {
        // 640 copies across and 30,000 down: 16384 x 640 is 10,485,760 pixels wide, and 1 x 30000
        // is 30,000 high. The message gives the size of the result, not that of the file.
        gfx::LoadSurface(file, 640, 30000);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        EXPECT_NE(what.find("10485760 x 30000 pixels"), std::string::npos) << what;
    }
}

TEST(DamagedPictureTest, StopsTheHeadlessGameWithStatusOneNamingTheFileAndItsClaim) {
    test::TempDir dir("salvo-damaged-picture");
    // The game runs on copies, so the real assets are not touched when pictures are damaged below.
    for (const auto& entry : std::filesystem::directory_iterator(test::AssetDir()))
        if (entry.path().extension() == ".bmp" || entry.path().filename() == "map1.txt")
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
    std::filesystem::copy(test::AssetDir() / "Audio", dir.path() / "Audio",
                          std::filesystem::copy_options::recursive);
    // The sound bytes are kept in memory and written back once the first run has failed.
    const std::string bar = test::ReadFile(dir.path() / "barra.bmp");
    // The status bar's header claims 12,451,955 rows instead of 115.
    {
        // Opening for both reading and writing keeps the rest of the file, where writing alone
        // would empty it. The stream's block ends before the game runs, so the change has reached
        // the file by then.
        std::fstream bar(dir.path() / "barra.bmp", std::ios::in | std::ios::out | std::ios::binary);
        // The height follows the 14-byte file header, the 4-byte header size and the 4-byte width:
        // 14 + 4 + 4 = 22.
        bar.seekp(22);
        std::string height;
        PutLe(height, 12451955, 4);
        bar.write(height.data(), 4);
        ASSERT_TRUE(bar.good());
    }
    // The same options serve for each run below, since only the files in the directory change
    // between runs.
    headless::Options options = headless::ParseOptions({"--passes", "2"}, dir.path());
    std::ostringstream err;
    EXPECT_EQ(headless::Run(options, err), 1);
    EXPECT_NE(err.str().find("barra.bmp: it claims 640 x 12451955 pixels"), std::string::npos)
        << err.str();
    // Without this the runs below could stop at the status bar instead of at their own picture.
    test::WriteFile(dir.path() / "barra.bmp", bar);

    // Pictures whose headers are sound but that are not what the game draws from.
    const struct {
        const char* file;
        std::string bytes;
        // Each picture has all its pixel bytes, so lack of data is not the cause. For mouse.bmp a
        // row of 23 pixels takes 69 bytes, padded to 72, and there are 29 rows.
        const char* message;
    } cases[] = {
        {"robot.bmp", Bmp{72, 864, 72 * 3 * 864}.Bytes(),
         "robot.bmp: it is 72 x 864 pixels, but the game needs 144 x 1728"},
        {"barra.bmp", Bmp{320, 58, 320 * 3 * 58}.Bytes(),
         "barra.bmp: it is 320 x 58 pixels, but the game needs 640 x 115"},
        {"tile2.bmp", RunLength(16384),
         "tile2.bmp: it is 16384 x 16384 pixels, but the game needs 130 x 130"},
        {"mouse.bmp", Bmp{23, 29, 72 * 29, 24, 0, false, "", 20}.Bytes(),
         "mouse.bmp: its pixels are said to start at byte 20, inside its headers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = dir.path() / c.file;
        // The sound picture steps aside, so that one picture at a time is wrong.
        std::filesystem::rename(file, dir.path() / "kept.bmp");
        test::WriteFile(file, c.bytes);
        std::ostringstream caseErr;
        EXPECT_EQ(headless::Run(options, caseErr), 1);
        EXPECT_NE(caseErr.str().find(c.message), std::string::npos) << caseErr.str();
        // Renaming replaces the damaged file and frees the name kept.bmp for the next case.
        std::filesystem::rename(dir.path() / "kept.bmp", file);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
/// Runs `load` in a child process that may take only `headroom` more bytes of address space.
void ExpectNamedOutOfMemory(const std::function<void()>& load, const std::string& message) {
    // The statement runs in a child process, so the lowered limit ends with it and the other tests
    // keep their memory. Status 3 means that a std::runtime_error was caught, and 0 that the load
    // succeeded, which fails the test. A bare std::bad_alloc is not caught and fails it too. This
    // is left out under AddressSanitizer, which reserves far more address space than such a limit
    // allows.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream status("/proc/self/statm");
            size_t pages = 0;
            status >> pages;
            constexpr size_t kHeadroom = size_t{48} << 20;
            limit.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + kHeadroom;
            setrlimit(RLIMIT_AS, &limit);
            try {
                load();
            } catch (const std::runtime_error& e) {
                // The death test matches `message`, a regular expression, against what the child
                // writes to stderr.
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(3);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(3), message);
}

TEST(DamagedPictureDeathTest, OutOfMemoryWhileLoadingNamesTheFile) {
    // In this style the child starts the test program afresh and runs this test up to the
    // statement, instead of going on from a bare fork, which is risky if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "big.bmp";
    // 4,096 x 4,096 pixels: 16 MB as SDL reads them, 64 MB once in 32 bits.
    test::WriteFile(file, RunLength(4096));
    // The picture is within the pixel bound, so its headers pass and the failure comes in the
    // conversion to 32 bits. The message must still give the file and its size.
    ExpectNamedOutOfMemory([&] { platform::Surface::LoadBmp(file); },
                           "cannot convert the picture .*big.bmp: not enough memory for its "
                           "4096 x 4096 pixels");
    // A small picture copied into 64 MB.
    test::WriteFile(file, Bmp{}.Bytes());
    // Here the file itself needs almost nothing. The copies make 8192 x 4096 pixels, over 33
    // million, which exceeds the headroom even at two bytes each, so it is the building of the
    // large surface that fails.
    ExpectNamedOutOfMemory([&] { gfx::LoadSurface(file, 4096, 2048); },
                           "out of memory while loading the picture .*big.bmp");
}
#endif

}  // namespace
}  // namespace salvo

// Damaged bitmap files are refused from their headers, before their pixels are allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gfx/load_surface.h"
#include "headless/runner.h"
#include "platform/surface.h"
#include "test_support.h"

namespace salvo {
namespace {

void PutLe(std::string& out, int64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// What a bitmap file's headers say, and how many bytes of pixels follow them.
struct Bmp {
    int64_t width = 2;
    int64_t height = 2;
    int64_t dataBytes = 16;  ///< 2 x 2 pixels of 24 bits: two rows padded to 8 bytes
    int bitsPerPixel = 24;
    int compression = 0;
    bool oldHeader = false;  ///< the 12-byte header with 16-bit sizes

    std::string Bytes() const {
        const int headerBytes = oldHeader ? 12 : 40;
        std::string out = "BM";
        PutLe(out, 14 + headerBytes + dataBytes, 4);
        PutLe(out, 0, 4);
        PutLe(out, 14 + headerBytes, 4);
        PutLe(out, headerBytes, 4);
        const int sizeBytes = oldHeader ? 2 : 4;
        PutLe(out, width, sizeBytes);
        PutLe(out, height, sizeBytes);
        PutLe(out, 1, 2);
        PutLe(out, bitsPerPixel, 2);
        if (!oldHeader) {
            PutLe(out, compression, 4);
            PutLe(out, dataBytes, 4);
            for (int i = 0; i < 4; ++i) PutLe(out, 0, 4);  // resolution and palette
        }
        out += std::string(static_cast<size_t>(dataBytes), '\x50');
        return out;
    }
};

struct PictureCase {
    const char* name;
    std::string bytes;
    const char* refusal;        ///< part of the message; nullptr: the picture loads
    int width = 0, height = 0;  ///< of a picture that loads
};

const std::string kTwoByTwo = Bmp{}.Bytes();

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
};

TEST(DamagedPictureTest, IsRefusedFromItsHeadersNamingTheFileAndTheSizeItClaims) {
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "picture.bmp";
    for (const PictureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(file, c.bytes);
        if (!c.refusal) {
            std::unique_ptr<platform::Surface> picture;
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
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.refusal), std::string::npos) << what;
        }
    }
}

TEST(DamagedPictureTest, CopiesBeyondTheLargestPictureAreRefusedNamingTheFile) {
    test::TempDir dir("salvo-damaged-picture");
    const std::filesystem::path file = dir.path() / "Vline.bmp";
    test::WriteFile(file, Bmp{16384, 1, 16384 * 3}.Bytes());
    try {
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
    for (const auto& entry : std::filesystem::directory_iterator(test::AssetDir()))
        if (entry.path().extension() == ".bmp" || entry.path().filename() == "map1.txt")
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
    std::filesystem::copy(test::AssetDir() / "Audio", dir.path() / "Audio",
                          std::filesystem::copy_options::recursive);
    // The status bar's header claims 12,451,955 rows instead of 115.
    {
        std::fstream bar(dir.path() / "barra.bmp", std::ios::in | std::ios::out | std::ios::binary);
        bar.seekp(22);
        std::string height;
        PutLe(height, 12451955, 4);
        bar.write(height.data(), 4);
        ASSERT_TRUE(bar.good());
    }
    headless::Options options = headless::ParseOptions({"--passes", "2"}, dir.path());
    std::ostringstream err;
    EXPECT_EQ(headless::Run(options, err), 1);
    EXPECT_NE(err.str().find("barra.bmp: it claims 640 x 12451955 pixels"), std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace salvo

// The recordings' number text: the same as the C++ library of the desktop build writes and
// reads, so that recordings made before it and on the page read alike.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace salvo::common {
namespace {

// ToChars puts no terminating zero after the text, so the string is built up to the end pointer it
// returns.
std::string Written(float value) {
    char text[64];
    const auto [end, ec] = ToChars(std::begin(text), std::end(text), value);
    EXPECT_EQ(ec, std::errc());
    return std::string(text, end);
}

std::string LibraryWritten(float value) {
    char text[64];
    const auto [end, ec] = std::to_chars(std::begin(text), std::end(text), value);
    EXPECT_EQ(ec, std::errc());
    return std::string(text, end);
}

// The value is compared by its bits, which tells -0 from 0 and lets a NaN equal itself, as floats
// would not.
struct Reading {
    std::errc ec;
    size_t used;
    uint32_t bits;  ///< of the value read; 0xffffffff where nothing was read
    friend bool operator==(const Reading&, const Reading&) = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << "{ec " << static_cast<int>(r.ec) << ", used " << r.used << ", bits " << std::hex
        << r.bits << std::dec << "}";
}

constexpr uint32_t kUntouched = 0xffff'ffffU;  // a NaN no reading gives

Reading Read(std::string_view text) {
    // Starting from a known pattern shows whether a failed reading left the value alone: the bits
    // then still equal kUntouched.
    float value = std::bit_cast<float>(kUntouched);
    const auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    return {ec, static_cast<size_t>(end - text.data()), std::bit_cast<uint32_t>(value)};
}

Reading LibraryRead(std::string_view text) {
    float value = std::bit_cast<float>(kUntouched);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return {ec, static_cast<size_t>(end - text.data()), std::bit_cast<uint32_t>(value)};
}

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// ---- the texts themselves ---------------------------------------------------------------

struct WriteCase {
    float value;
    const char* text;
};

TEST(NumberText, WritesTheShortestTextPlainOrWithAnExponent) {
    // The shorter form wins and plain wins a tie. 0.0001 takes six characters against five for
    // "1e-04", so it gets the exponent, and so does 100000 against "1e+05". 12345678 stays plain,
    // as its exponent form would need more digits and signs.
    const WriteCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {320.0f, "320"},
        {639.0f, "639"},
        {479.0f, "479"},
        {-17.0f, "-17"},
        {0.25f, "0.25"},
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {0.001f, "0.001"},    // as long as 1e-03: plain wins the tie
        {0.0001f, "1e-04"},
        {0.00001f, "1e-05"},
        {1.5e-7f, "1.5e-07"},
        {10000.0f, "10000"},  // as long as 1e+04
        {100000.0f, "1e+05"},
        {1e10f, "1e+10"},
        {12345678.0f, "12345678"},
        {123456789.0f, "123456792"},  // a whole number is written with every digit
        {16777217.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},  // the smallest subnormal
        {1.17549435e-38f, "1.1754944e-38"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
    };
    for (const WriteCase& c : cases) EXPECT_EQ(Written(c.value), c.text) << c.text;
}

TEST(NumberText, RefusesToWriteBeyondTheBuffer) {
    // "1234" needs four characters and the buffer has three. The failure is reported with the end
    // of the buffer, not with the place where writing stopped.
    char text[3];
    const auto [end, ec] = ToChars(std::begin(text), std::end(text), 1234.0f);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, std::end(text));
}

struct ReadCase {
    const char* text;
    std::errc ec;
    size_t used;
    float value;  ///< when read
};

TEST(NumberText, ReadsTheGeneralFormat) {
    const float inf = std::numeric_limits<float>::infinity();
    // Where a reading stops matters as much as its value: "5e" uses one character, because the
    // exponent has no digit. A number out of range is still consumed whole, as the 5 of "7e-46"
    // shows. That value lies below half the smallest subnormal, about 7.006e-46, while 8e-46 lies
    // above it and rounds up.
    const ReadCase cases[] = {
        {"320", std::errc(), 3, 320.0f},
        {"-0", std::errc(), 2, -0.0f},
        {"0.25", std::errc(), 4, 0.25f},
        {"-.5", std::errc(), 3, -0.5f},
        {"5.", std::errc(), 2, 5.0f},
        {"5e", std::errc(), 1, 5.0f},  // an exponent needs a digit
        {"5e+", std::errc(), 1, 5.0f},
        {"1e0x", std::errc(), 3, 1.0f},
        {"2.5E-1", std::errc(), 6, 0.25f},
        {"0x10", std::errc(), 1, 0.0f},  // no hexadecimal in the general format
        {"0e999999999999", std::errc(), 14, 0.0f},
        {"00000000000000000000000000000000000001", std::errc(), 38, 1.0f},
        {"infinity", std::errc(), 8, inf},
        {"INFinit", std::errc(), 3, inf},
        {"-inf", std::errc(), 4, -inf},
        {"8e-46", std::errc(), 5, 1e-45f},  // above half the smallest subnormal
        {"3.4028235e38", std::errc(), 12, 3.4028235e38f},
        // Halfway between 1 and the next float, and just past it.
        {"1.000000059604644775390625", std::errc(), 26, 1.0f},
        {"1.000000059604644775390626", std::errc(), 26, 1.00000012f},
        {"7e-46", std::errc::result_out_of_range, 5, 0.0f},
        {"1e-999", std::errc::result_out_of_range, 6, 0.0f},
        {"3.4028236e38", std::errc::result_out_of_range, 12, 0.0f},
        {"1e999", std::errc::result_out_of_range, 5, 0.0f},
        {"", std::errc::invalid_argument, 0, 0.0f},
        {".", std::errc::invalid_argument, 0, 0.0f},
        {"-", std::errc::invalid_argument, 0, 0.0f},
        {"+1", std::errc::invalid_argument, 0, 0.0f},
        {" 1", std::errc::invalid_argument, 0, 0.0f},
        {"e5", std::errc::invalid_argument, 0, 0.0f},
        {"in", std::errc::invalid_argument, 0, 0.0f},
    };
    for (const ReadCase& c : cases) {
        // The value column counts only for a successful reading. In the other rows the 0.0f is a
        // filler, and the float must be left untouched.
        const Reading expected{c.ec, c.used, c.ec == std::errc() ? Bits(c.value) : kUntouched};
        EXPECT_EQ(Read(c.text), expected) << '"' << c.text << '"';
    }
}

TEST(NumberText, ReadsNotANumberWithItsNote) {
    // An unclosed note, as in "-nan(", still reads as a NaN. The error code has to be checked too,
    // since kUntouched is itself a NaN and would pass the second check unread.
    for (const std::string_view text : {"nan", "NaN(abc_1)", "-nan(", "nan(a b)"}) {
        const Reading r = Read(text);
        EXPECT_EQ(r.ec, std::errc()) << text;
        EXPECT_TRUE(std::isnan(std::bit_cast<float>(r.bits))) << text;
    }
    // The ten characters run from the N to the closing bracket, and the x is left over.
    EXPECT_EQ(Read("NaN(abc_1)x").used, 10u);
    EXPECT_EQ(Read("nan(a b)").used, 3u);  // a space ends the note: "nan" alone
}

TEST(NumberText, ReadsLongNumbersExactly) {
    // Halfway between 1 + 2^-23 (odd) and 1 + 2^-22 (even): to the even one.
    EXPECT_EQ(Read("1.000000178813934326171875").bits, Bits(1.00000024f));
    // The digits before the zeros are exactly halfway between 1 and the next float, a tie that
    // would go to 1. The final 1 after 900 zeros tips it upwards, so a reader that drops far
    // digits gives the wrong float.
    const std::string justAbove = "1.0000000596046447753906250" + std::string(900, '0') + "1";
    EXPECT_EQ(Read(justAbove).bits, Bits(1.00000012f));
}

// ---- the same as the desktop's C++ library -------------------------------------------------

std::vector<float> SampleFloats() {
    std::vector<float> values;
    // Whole numbers, then exact eighths up to 500, then hundredths up to 40, most of which no
    // float holds exactly.
    for (int i = -2000; i <= 70'000; ++i) values.push_back(static_cast<float>(i));
    for (int i = 0; i <= 4000; ++i) values.push_back(static_cast<float>(i) / 8);
    for (int i = 0; i <= 4000; ++i) values.push_back(static_cast<float>(i) / 100);
    // The product is rounded at each step, so p is only near a power of ten; the 20 neighbours on
    // either side make up for that. Below the smallest subnormal the lower walk stays at 0.
    for (float p = 1e-45f; p < 3e38f; p *= 10) {
        // Around every power of ten, where the two forms and the digit counts change.
        float below = p, above = p;
        for (int k = 0; k < 20; ++k) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
        }
    }
    for (int e = -149; e <= 127; ++e) {
        const float power = std::ldexp(1.0f, e);  // uneven gaps on either side of a power of 2
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0f));
    }
    // The fixed seed gives the same samples on each run. Random bits spread over all exponents and
    // both signs, where random values would crowd at the large end. NaNs are left out because the
    // round trip compares bits, and the text does not carry all of theirs.
    std::mt19937 random(20240601);
    for (int i = 0; i < 30'000; ++i) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isnan(value)) values.push_back(value);
    }
    return values;
}

TEST(NumberText, WritesWhatTheLibraryWritesAndReadsItBack) {
    for (const float value : SampleFloats()) {
        const std::string text = Written(value);
        ASSERT_EQ(text, LibraryWritten(value)) << std::hexfloat << value;
        // The shortest text must still lead back to the very same bits, with every character used.
        ASSERT_EQ(Read(text), (Reading{std::errc(), text.size(), Bits(value)})) << text;
    }
}

TEST(NumberText, ReadsWhatTheLibraryReads) {
    // These lie close to the two limits: half the smallest subnormal, below which a reading fails,
    // and the point past the largest float where rounding would overflow.
    std::vector<std::string> texts = {
        "1e-46",
        "-1e-46",
        "7.006492e-46",
        "7.0064923e-46",
        "3.40282357e38",
        "3.40282346e38",
        "340282356779733661637539395458142568448",
        "0.000000000000000000000000000000000000000000001401298464324817"};
    std::mt19937 random(7);
    // Ten of the 15 characters are digits, so the texts mix numbers, numbers with something left
    // over and texts that are no number. Errors and stopping places are thus compared as well as
    // values.
    const std::string alphabet = "0123456789.eE+-";
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        const size_t length = 1 + random() % 14;
        for (size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (int i = 0; i < 100'000; ++i) {
        // Numbers of many digits with exponents over the whole float range and past it.
        std::string text = std::to_string(random() % 1000) + "." + std::to_string(random());
        // The exponent runs from -55 to 44, and up to 20 digits follow the point, far more than a
        // float can hold.
        text +=
            std::to_string(random()) + "e" + std::to_string(static_cast<int>(random() % 100) - 55);
        texts.push_back(text);
    }
    // Error code, characters used and bits must all agree, and the first text that differs ends
    // the test.
    for (const std::string& text : texts) ASSERT_EQ(Read(text), LibraryRead(text)) << text;
}

}  // namespace
}  // namespace salvo::common

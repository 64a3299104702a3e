#include "common/number_text.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace salvo::common {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// A positive number as `digits` * 10^`exponent`, `digits` without zeros at either end.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

/// The shortest digits that read back as `magnitude` (positive and finite), as {fmt} finds
/// them. Its own layout ("123456790", "0.0001", "1.5e-07") is taken apart here, since the
/// choice between plain and exponent form is ours.
Decimal Shortest(float magnitude) {
    char text[32];
    const char* const end = fmt::format_to_n(text, sizeof text, "{}", magnitude).out;
    Decimal d;
    bool afterPoint = false;
    for (const char* p = text; p != end; ++p) {
        if (IsDigit(*p)) {
            if (*p != '0' || !d.digits.empty()) d.digits += *p;
            if (afterPoint) --d.exponent;
        } else if (*p == '.') {
            afterPoint = true;
        } else if (*p == 'e') {
            const char* const sign = p + 1;
            int power = 0;
            std::from_chars(sign != end && *sign == '+' ? sign + 1 : sign, end, power);
            d.exponent += power;
            break;
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

/// The plain or the exponent form of a positive finite float, whichever is shorter.
std::string FormatMagnitude(float magnitude) {
    const Decimal d = Shortest(magnitude);
    const int length = static_cast<int>(d.digits.size());
    const int leading = d.exponent + length - 1;  // the power of ten of the first digit
    const int scientificLength =
        length + (length > 1 ? 1 : 0) + 2 + (std::abs(leading) >= 100 ? 3 : 2);
    const int plainLength = d.exponent >= 0 ? leading + 1
                            : leading >= 0  ? length + 1
                                            : length + 1 - leading;  // "0." and zeros first
    if (plainLength <= scientificLength) {
        // A whole number is written with every digit, as printf's %.0f does ("123456792",
        // not "123456790"). The plain form is the shorter only below 10^14, within 64 bits.
        if (d.exponent >= 0) return std::to_string(static_cast<uint64_t>(magnitude));
        if (leading >= 0)
            return std::string(d.digits).insert(static_cast<size_t>(leading + 1), 1, '.');
        return std::string("0.").append(static_cast<size_t>(-leading - 1), '0') + d.digits;
    }
    std::string text = d.digits;
    if (length > 1) text.insert(1, 1, '.');
    const int power = std::abs(leading);
    text += leading < 0 ? "e-" : "e+";
    if (power < 10) text += '0';
    text += std::to_string(power);
    return text;
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    std::string text = std::signbit(value) ? "-" : "";
    const float magnitude = std::fabs(value);
    if (std::isnan(value))
        text += "nan";
    else if (std::isinf(value))
        text += "inf";
    else if (magnitude == 0)
        text += "0";
    else
        text += FormatMagnitude(magnitude);
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    float read = 0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, read);
    if (result.ec != std::errc()) return {result.ptr, result.ec};
    // fast_float reads a number beyond the floats as infinity and one too small for them as
    // zero; std::from_chars calls both out of range and leaves the value alone.
    const char* const number = first + (*first == '-' ? 1 : 0);
    if (IsDigit(*number) || *number == '.') {  // not "inf" or "nan"
        const char* const exponent =
            std::find_if(number, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool nonzero =
            std::any_of(number, exponent, [](char c) { return c >= '1' && c <= '9'; });
        if (std::isinf(read) || (read == 0 && nonzero))
            return {result.ptr, std::errc::result_out_of_range};
    }
    value = read;
    return {result.ptr, std::errc()};
}

}  // namespace salvo::common

// Numbers as the recordings and scripts write them: the same text on every build, no locale.
//
// Floats are read by fast_float and their shortest digits found by {fmt}, both compiled into
// the program from their headers, with the results std::from_chars and std::to_chars give on
// the desktop build (libstdc++): the page's C++ library has neither for floating point, and
// recordings must read the same on both.
#pragma once

#include <charconv>
#include <concepts>

namespace salvo::common {

/// The shortest text that reads back as `value`, plain or with an exponent ("320", "0.25",
/// "1e+10"), whichever is shorter and plain on a tie; among texts of that length the one
/// nearest `value`. "inf", "-inf", "nan" and "-nan" for the values that are not numbers.
/// Like std::to_chars: errc::value_too_large and `last` when the text does not fit.
std::to_chars_result ToChars(char* first, char* last, float value);

/// Reads a float as std::from_chars does in its general format: an optional minus, digits
/// with an optional point and exponent, or "inf", "infinity", "nan", "nan(...)" in any case;
/// rounded to the nearest float, ties to even. A number beyond the floats or too small for
/// one is errc::result_out_of_range; no number is errc::invalid_argument with `ptr` at
/// `first`. `value` is set only when the result is errc().
std::from_chars_result FromChars(const char* first, const char* last, float& value);

template <std::integral T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}

template <std::integral T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, int base = 10) {
    return std::from_chars(first, last, value, base);
}

}  // namespace salvo::common

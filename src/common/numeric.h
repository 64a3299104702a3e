// Number conversions with the game's rules: halves round to even, Int is the floor, and a
// value that does not fit its 16- or 32-bit field is an error, never a silent wrap.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace salvo {

/// Thrown where a value overflows its field; the frame loop traps it like any failed step.
class OverflowError : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

namespace detail {
template <class T>
T CheckedFromDouble(double v, const char* what) {
    if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) &&
          v <= static_cast<double>(std::numeric_limits<T>::max())))
        throw OverflowError(std::string("overflow converting ") + std::to_string(v) + " to " +
                            what);
    return static_cast<T>(v);
}
}  // namespace detail

/// Rounds to the nearest integer, halves to even (the rounding of every float-to-integer store).
inline double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

inline int32_t RoundToInt32(double v) {
    return detail::CheckedFromDouble<int32_t>(RoundHalfEven(v), "a 32-bit integer");
}
inline int16_t RoundToInt16(double v) {
    return detail::CheckedFromDouble<int16_t>(RoundHalfEven(v), "a 16-bit integer");
}

/// Int(v): the largest whole number not above v.
inline double Int(double v) {
    return std::floor(v);
}
inline int16_t IntToInt16(double v) {
    return detail::CheckedFromDouble<int16_t>(std::floor(v), "a 16-bit integer");
}
inline int32_t IntToInt32(double v) {
    return detail::CheckedFromDouble<int32_t>(std::floor(v), "a 32-bit integer");
}

/// Stores an integer result into a 16-bit field.
inline int16_t CheckedInt16(int64_t v) {
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw OverflowError("overflow storing " + std::to_string(v) + " in a 16-bit integer");
    return static_cast<int16_t>(v);
}

/// Stores an integer result into a 32-bit field.
inline int32_t CheckedInt32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw OverflowError("overflow storing " + std::to_string(v) + " in a 32-bit integer");
    return static_cast<int32_t>(v);
}

/// Stores an integer result into an unsigned byte.
inline uint8_t CheckedUInt8(int64_t v) {
    if (v < 0 || v > 255)
        throw OverflowError("overflow storing " + std::to_string(v) + " in a byte");
    return static_cast<uint8_t>(v);
}

}  // namespace salvo

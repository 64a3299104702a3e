// Every key code the game knows, in one table. The event pump sends keys in the manner of
// Windows virtual keys: letters go down as their capital and type their small letter; digits,
// Esc, Return, Tab, Backspace and space go down and type as their character; every other key
// goes down as 256 + its USB scancode, above every character code, and types its character if
// it has one. The binding table (input/key_bindings.cpp) names its keys from here; a handler
// asks that table what a key does and never compares codes itself.
#pragma once

#include <cstdint>

namespace salvo::platform {

/// Key codes from here up are 256 + a USB scancode.
inline constexpr int16_t kScancodeKeys = 256;
constexpr int16_t ScancodeKey(int scancode) {
    return static_cast<int16_t>(kScancodeKeys + scancode);
}

// Keys as they go down (KeyDown).
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeySpace = 32;
inline constexpr int16_t kKeyM = 'M';
inline constexpr int16_t kKeyP = 'P';
inline constexpr int16_t kKey1 = '1';  ///< digits go down (and type) as their character
inline constexpr int16_t kKey2 = '2';
inline constexpr int16_t kKey4 = '4';
inline constexpr int16_t kKey8 = '8';
inline constexpr int16_t kKeyMinus = ScancodeKey(45);   ///< types '-'
inline constexpr int16_t kKeyEquals = ScancodeKey(46);  ///< types '=', with Shift '+'
inline constexpr int16_t kKeyF1 = ScancodeKey(58);
inline constexpr int16_t kKeyPause = ScancodeKey(72);
inline constexpr int16_t kKeyRight = ScancodeKey(79);     ///< the arrow
inline constexpr int16_t kKeypadMinus = ScancodeKey(86);  ///< types nothing
inline constexpr int16_t kKeypadPlus = ScancodeKey(87);

// Characters as keys type them (KeyPress).
inline constexpr int16_t kCharMinus = '-';
inline constexpr int16_t kCharPlus = '+';
inline constexpr int16_t kCharEquals = '=';  ///< + without Shift on most layouts
inline constexpr int16_t kCharPoint = '.';

}  // namespace salvo::platform

#include "common/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace salvo::common {

namespace {

// ---- whole numbers of any size, just what exact decimal conversion needs ----------------

class BigNumber {
  public:
    explicit BigNumber(uint64_t value = 0) {
        for (; value != 0; value >>= 32) words_.push_back(static_cast<uint32_t>(value));
    }

    bool IsZero() const { return words_.empty(); }
    size_t BitLength() const {
        if (words_.empty()) return 0;
        return 32 * (words_.size() - 1) + static_cast<size_t>(std::bit_width(words_.back()));
    }

    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& w : words_) {
            const uint64_t product = uint64_t{w} * factor + carry;
            w = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) words_.push_back(static_cast<uint32_t>(carry));
        Trim();
    }
    void MultiplyByPowerOfFive(int exponent) {
        constexpr uint32_t kFiveToThe13 = 1220703125;  // the largest power of 5 in 32 bits
        for (; exponent >= 13; exponent -= 13) MultiplyAdd(kFiveToThe13, 0);
        uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        MultiplyAdd(rest, 0);
    }
    void ShiftLeft(size_t bits) {
        if (IsZero() || bits == 0) return;
        const size_t wordsAcross = bits / 32;
        const unsigned within = static_cast<unsigned>(bits % 32);
        if (within != 0) {
            uint32_t carry = 0;
            for (uint32_t& w : words_) {
                const uint32_t next = w >> (32 - within);
                w = w << within | carry;
                carry = next;
            }
            if (carry != 0) words_.push_back(carry);
        }
        words_.insert(words_.begin(), wordsAcross, 0);
    }
    /// Subtracts `other`, which must not be larger.
    void Subtract(const BigNumber& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < words_.size(); ++i) {
            int64_t d = int64_t{words_[i]} - borrow -
                        (i < other.words_.size() ? int64_t{other.words_[i]} : 0);
            borrow = d < 0 ? 1 : 0;
            if (d < 0) d += int64_t{1} << 32;
            words_[i] = static_cast<uint32_t>(d);
        }
        Trim();
    }
    /// Divides by 10 and returns the remainder.
    uint32_t DivideByTen() {
        uint64_t remainder = 0;
        for (size_t i = words_.size(); i-- > 0;) {
            const uint64_t part = remainder << 32 | words_[i];
            words_[i] = static_cast<uint32_t>(part / 10);
            remainder = part % 10;
        }
        Trim();
        return static_cast<uint32_t>(remainder);
    }
    /// The decimal digits, most significant first; "0" for zero.
    std::string Digits() const {
        if (IsZero()) return "0";
        BigNumber rest = *this;
        std::string digits;
        while (!rest.IsZero()) digits += static_cast<char>('0' + rest.DivideByTen());
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

    friend int Compare(const BigNumber& a, const BigNumber& b) {
        if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
        for (size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

  private:
    void Trim() {
        while (!words_.empty() && words_.back() == 0) words_.pop_back();
    }
    std::vector<uint32_t> words_;  ///< least significant first
};

// The page's C++ library has no std::bit_cast yet.
uint32_t BitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
float FloatOf(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- the float format -------------------------------------------------------------------

constexpr int kMantissaBits = 24;             ///< with the leading bit
constexpr int kLowestExponent = -149;         ///< of the last bit of the smallest subnormal
constexpr int kHighestExponent = 127 - 23;    ///< of the last bit of the largest float
constexpr uint32_t kExponentBias = 127 + 23;  ///< biased field = exponent of the last bit + this
constexpr uint32_t kHiddenBit = uint32_t{1} << 23;

/// A float's magnitude as mantissa * 2^exponent, or why there is none.
enum class Rounded { Ok, Zero, Overflow };

struct BinaryValue {
    Rounded state = Rounded::Ok;
    uint32_t bits = 0;  ///< the float's bits without the sign
};

/// `numerator` / `denominator` * 2^`power` rounded to the nearest float, ties to even.
BinaryValue RoundToFloat(const BigNumber& numerator, const BigNumber& denominator, int power) {
    // The quotient's magnitude from the bit lengths; off by at most one, which the loop mends.
    int exponent = static_cast<int>(numerator.BitLength()) -
                   static_cast<int>(denominator.BitLength()) + power - kMantissaBits;
    for (;;) {
        exponent = std::max(exponent, kLowestExponent);
        // mantissa = floor(numerator * 2^(power - exponent) / denominator)
        BigNumber a = numerator, b = denominator;
        const int shift = power - exponent;
        if (shift > 0)
            a.ShiftLeft(static_cast<size_t>(shift));
        else
            b.ShiftLeft(static_cast<size_t>(-shift));
        uint32_t mantissa = 0;
        constexpr int kQuotientBits = kMantissaBits + 2;  // the estimate is at most one too low
        for (int bit = kQuotientBits; bit >= 0; --bit) {
            BigNumber part = b;
            part.ShiftLeft(static_cast<size_t>(bit));
            if (Compare(a, part) >= 0) {
                a.Subtract(part);
                mantissa |= uint32_t{1} << bit;
            }
        }
        if (mantissa >= (uint32_t{1} << kMantissaBits)) {
            ++exponent;  // too many bits: one fewer next time
            continue;
        }
        if (mantissa < kHiddenBit && exponent > kLowestExponent) {
            --exponent;  // too few, and a normal float has room for one more
            continue;
        }
        // a is now the remainder: compare twice it with the divisor for the rounding.
        a.ShiftLeft(1);
        const int half = Compare(a, b);
        if (half > 0 || (half == 0 && (mantissa & 1) != 0)) ++mantissa;
        if (mantissa == (uint32_t{1} << kMantissaBits)) {
            mantissa >>= 1;
            ++exponent;
        }
        if (mantissa == 0) return {Rounded::Zero, 0};
        if (exponent > kHighestExponent) return {Rounded::Overflow, 0};
        if (mantissa < kHiddenBit) return {Rounded::Ok, mantissa};  // subnormal
        return {Rounded::Ok, static_cast<uint32_t>(exponent + static_cast<int>(kExponentBias))
                                     << 23 |
                                 (mantissa - kHiddenBit)};
    }
}

/// Decimal `digits` (no leading zeros) * 10^`exponent` as a float's magnitude.
BinaryValue DecimalToFloat(std::string_view digits, int64_t exponent) {
    // Numbers this far from 1 lie beyond the floats (above 3.4e38, below 7e-46) whatever the
    // digits, and past them the exact arithmetic would only grow.
    const int64_t magnitude = static_cast<int64_t>(digits.size()) + exponent;
    if (digits.empty()) return {Rounded::Ok, 0};
    if (magnitude > 40) return {Rounded::Overflow, 0};
    if (magnitude < -46) return {Rounded::Zero, 0};
    BigNumber numerator;
    for (const char c : digits) numerator.MultiplyAdd(10, static_cast<uint32_t>(c - '0'));
    BigNumber denominator(1);
    const int e = static_cast<int>(exponent);
    if (e >= 0)
        numerator.MultiplyByPowerOfFive(e);
    else
        denominator.MultiplyByPowerOfFive(-e);
    return RoundToFloat(numerator, denominator, e);  // 10^e = 5^e * 2^e
}

/// Significant digits kept of a longer number; a nonzero digit after them is kept as a 1,
/// which tells a number just above a halfway point from the halfway point itself. A halfway
/// point between two floats has fewer than 120 significant digits.
constexpr size_t kKeptDigits = 800;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool SameLetters(const char* text, std::string_view lower) {
    for (size_t i = 0; i < lower.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
    }
    return true;
}

/// "inf", "infinity", "nan" or "nan(chars)" after an optional minus.
std::from_chars_result ReadNamedValue(const char* first, const char* last, float& value) {
    const char* p = first;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (last - p >= 3 && SameLetters(p, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            for (const char* q = p + 1; q != last; ++q) {
                if (*q == ')') {
                    p = q + 1;
                    break;
                }
                const bool allowed = IsDigit(*q) || (*q >= 'a' && *q <= 'z') ||
                                     (*q >= 'A' && *q <= 'Z') || *q == '_';
                if (!allowed) break;
            }
        }
        const float nan = std::numeric_limits<float>::quiet_NaN();
        value = negative ? -nan : nan;
        return {p, std::errc()};
    }
    if (last - p >= 3 && SameLetters(p, "inf")) {
        p += last - p >= 8 && SameLetters(p + 3, "inity") ? 8 : 3;
        const float inf = std::numeric_limits<float>::infinity();
        value = negative ? -inf : inf;
        return {p, std::errc()};
    }
    return {first, std::errc::invalid_argument};
}

// ---- writing ---------------------------------------------------------------------------

/// The shortest decimal that reads back as a float: `digits` * 10^`exponent`, `digits`
/// without trailing zeros.
struct ShortestDecimal {
    std::string digits;
    int exponent = 0;
};

/// The exact value of a float's magnitude `bits` as decimal digits * 10^exponent.
ShortestDecimal ExactDecimal(uint32_t bits) {
    const uint32_t field = bits >> 23;
    uint32_t mantissa = bits & (kHiddenBit - 1);
    int exponent = kLowestExponent;
    if (field != 0) {
        mantissa |= kHiddenBit;
        exponent = static_cast<int>(field) - static_cast<int>(kExponentBias);
    }
    BigNumber value(mantissa);
    if (exponent >= 0) {
        value.ShiftLeft(static_cast<size_t>(exponent));
        return {value.Digits(), 0};
    }
    value.MultiplyByPowerOfFive(-exponent);  // m * 2^e = m * 5^-e / 10^-e
    return {value.Digits(), exponent};
}

/// Every digit of a float that is a whole number.
std::string WholeDigits(uint32_t bits) {
    ShortestDecimal exact = ExactDecimal(bits);
    if (exact.exponent < 0)
        exact.digits.erase(exact.digits.size() - static_cast<size_t>(-exact.exponent));
    return exact.digits;
}

bool ReadsBackAs(const std::string& digits, int exponent, uint32_t bits) {
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return false;
    const BinaryValue back = DecimalToFloat(std::string_view(digits).substr(first), exponent);
    return back.state == Rounded::Ok && back.bits == bits;
}

/// Adds one to the decimal number `digits`; "99" becomes "100".
std::string PlusOne(std::string digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

ShortestDecimal Shortest(uint32_t bits) {
    const ShortestDecimal exact = ExactDecimal(bits);
    const std::string& all = exact.digits;
    ShortestDecimal best{all, exact.exponent};
    for (size_t length = 1; length < all.size(); ++length) {
        const int exponent = exact.exponent + static_cast<int>(all.size() - length);
        const std::string below = all.substr(0, length);
        const std::string above = PlusOne(below);
        const bool belowReads = ReadsBackAs(below, exponent, bits);
        const bool aboveReads = ReadsBackAs(above, exponent, bits);
        if (!belowReads && !aboveReads) continue;
        bool takeAbove = aboveReads;
        if (belowReads && aboveReads) {
            // The nearer of the two; exactly halfway, the one ending in an even digit.
            const std::string_view rest = std::string_view(all).substr(length);
            const bool moreAfterFive = rest.find_first_not_of('0', 1) != std::string_view::npos;
            takeAbove = rest[0] > '5' ||
                        (rest[0] == '5' && (moreAfterFive || (below.back() - '0') % 2 != 0));
        }
        best = {takeAbove ? above : below, exponent};
        break;
    }
    // Trailing zeros move into the exponent ("10" * 10^2 is "1" * 10^3).
    while (best.digits.size() > 1 && best.digits.back() == '0') {
        best.digits.pop_back();
        ++best.exponent;
    }
    return best;
}

std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

/// The plain or the exponent form of a float with magnitude `bits`, whichever is shorter.
std::string FormatMagnitude(uint32_t bits) {
    const ShortestDecimal d = Shortest(bits);
    const int length = static_cast<int>(d.digits.size());
    const int leading = d.exponent + length - 1;  // the power of ten of the first digit
    const int scientificLength =
        length + (length > 1 ? 1 : 0) + 2 + (std::abs(leading) >= 100 ? 3 : 2);
    const int plainLength = d.exponent >= 0 ? leading + 1
                            : leading >= 0  ? length + 1
                                            : length + 1 - leading;  // "0." and zeros first
    if (plainLength <= scientificLength) {
        if (d.exponent >= 0) return WholeDigits(bits);  // printf's %.0f: every digit
        if (leading >= 0)
            return d.digits.substr(0, static_cast<size_t>(leading + 1)) + "." +
                   d.digits.substr(static_cast<size_t>(leading + 1));
        std::string text = "0.";
        text.append(static_cast<size_t>(-leading - 1), '0');
        return text + d.digits;
    }
    std::string text = d.digits.substr(0, 1);
    if (length > 1) text += "." + d.digits.substr(1);
    const int power = std::abs(leading);
    text += leading < 0 ? "e-" : "e+";
    if (power < 10) text += '0';
    text += std::to_string(power);
    return text;
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    const uint32_t all = BitsOf(value);
    const bool negative = (all >> 31) != 0;
    const uint32_t bits = all & 0x7fff'ffffU;
    std::string text = negative ? "-" : "";
    if (bits > 0x7f80'0000U)
        text += "nan";
    else if (bits == 0x7f80'0000U)
        text += "inf";
    else if (bits == 0)
        text += "0";
    else
        text += FormatMagnitude(bits);
    return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    if (first == last) return {first, std::errc::invalid_argument};
    const char* p = first;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const integerStart = p;
    while (p != last && IsDigit(*p)) ++p;
    const char* const integerEnd = p;
    const char* fractionStart = p;
    const char* fractionEnd = p;
    if (p != last && *p == '.') {
        fractionStart = ++p;
        while (p != last && IsDigit(*p)) ++p;
        fractionEnd = p;
    }
    if (integerStart == integerEnd && fractionStart == fractionEnd)
        return ReadNamedValue(first, last, value);  // no digit: perhaps inf or nan

    // An exponent counts only with a digit; "5e" is the number 5 followed by other text.
    int64_t exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool negativeExponent = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) ++q;
        if (q != last && IsDigit(*q)) {
            constexpr int64_t kSaturation = 0x1000'0000;  // beyond it the value is settled
            for (; q != last && IsDigit(*q); ++q)
                if (exponent < kSaturation) exponent = exponent * 10 + (*q - '0');
            if (negativeExponent) exponent = -exponent;
            p = q;
        }
    }

    // The significant digits, without the zeros before and after them.
    std::string digits(integerStart, integerEnd);
    digits.append(fractionStart, fractionEnd);
    exponent -= fractionEnd - fractionStart;
    const size_t firstDigit = digits.find_first_not_of('0');
    digits.erase(0, std::min(firstDigit, digits.size()));
    const size_t lastDigit = digits.find_last_not_of('0');
    if (lastDigit != std::string::npos) {
        exponent += static_cast<int64_t>(digits.size() - 1 - lastDigit);
        digits.erase(lastDigit + 1);
    }
    if (digits.size() > kKeptDigits) {
        exponent += static_cast<int64_t>(digits.size() - kKeptDigits) - 1;
        digits.erase(kKeptDigits);
        digits += '1';
    }
    const BinaryValue magnitude = DecimalToFloat(digits, exponent);
    if (magnitude.state != Rounded::Ok) return {p, std::errc::result_out_of_range};
    value = FloatOf(magnitude.bits | (negative ? 0x8000'0000U : 0U));
    return {p, std::errc()};
}

}  // namespace salvo::common

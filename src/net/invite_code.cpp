/*
 * Turns numbers into letters that can be read aloud, and back. A letter's position in its table is
 * its value, so the writers (MakeInviteCode, LanInstance) and the reader LanServerOfInstance agree
 * only while the order of both tables stands. NormalizeInviteCode brings typed text to the exact
 * form MakeInviteCode writes, and InstanceOfCode then cuts the instance off its front.
 */
#include "net/invite_code.h"

#include <vector>

namespace salvo::net {
namespace {

// 16 consonants and 4 vowels: no c, q, x, y or w (said or read like others), no e (heard as i).
constexpr std::string_view kConsonants = "bdfghjklmnprstvz";
constexpr std::string_view kVowels = "aiou";
constexpr std::size_t kTypedMax = 128;  ///< longer is no code, whatever it holds

// Even positions take a consonant and odd ones a vowel: "bazo" passes, "abzo" does not.
bool IsWord(std::string_view word) {
    if (word.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view letters = i % 2 == 0 ? kConsonants : kVowels;
        if (letters.find(word[i]) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

bool IsInstanceName(std::string_view name) {
    if (name.empty() || name.size() > kMaxInstanceLetters) return false;
    for (char c : name) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

std::string MakeInviteCode(std::string_view instance,
                           const std::array<uint8_t, kCodeRandomBytes>& random) {
    std::string code(instance);
    // 72 bits, read from the first byte's high bit on, 12 to a word and 6 to a syllable.
    std::size_t bit = 0;
    // `bit` lives outside the lambda, so each call goes on where the last one stopped. A first
    // byte of 0xB4 (1011 0100) gives 11, then 1: "r" and "i". The loops below take 72 bits,
    // exactly what the nine bytes hold.
    auto take = [&](int bits) {
        unsigned value = 0;
        for (int i = 0; i < bits; ++i, ++bit) {
            value = value << 1 | ((random[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return value;
    };
    for (std::size_t word = 0; word < kCodeWords; ++word) {
        code += '-';
        for (int syllable = 0; syllable < 2; ++syllable) {
            code += kConsonants[take(4)];
            code += kVowels[take(2)];
        }
    }
    return code;
}

std::optional<std::string> NormalizeInviteCode(std::string_view typed) {
    if (typed.size() > kTypedMax) return {};
    std::vector<std::string> words(1);
    for (char c : typed) {
        if (c == '-' || c == ' ' || c == '_') {
            // A run of separators, or one at the front, opens no second empty word.
            if (!words.back().empty()) words.emplace_back();
        } else if (c >= 'A' && c <= 'Z') {
            words.back() += static_cast<char>(c - 'A' + 'a');
        } else if (c >= 'a' && c <= 'z') {
            words.back() += c;
        } else {
            return {};
        }
    }
    // A separator at the end, or no letters at all, leaves an empty last word. The count below is
    // tested before words[0] is read, because the list may be empty now.
    if (words.back().empty()) words.pop_back();
    if (words.size() != kCodeWords + 1 || !IsInstanceName(words[0])) return {};
    std::string code = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!IsWord(words[i])) return {};
        code += '-';
        code += words[i];
    }
    return code;
}

std::string_view InstanceOfCode(std::string_view code) {
    return code.substr(0, code.find('-'));
}

namespace {
constexpr int kLanSyllables = 8;  ///< 6 bits each: the address's 32 and the port's 16
}  // namespace

std::string LanInstance(const LanServer& server) {
    // Widened before the shift, or the address's top 16 bits would be lost.
    const uint64_t bits = uint64_t{server.ipv4} << 16 | server.port;
    std::string name;
    for (int i = kLanSyllables - 1; i >= 0; --i) {
        const auto syllable = static_cast<unsigned>(bits >> (6 * i)) & 63u;
        name += kConsonants[syllable >> 2];
        name += kVowels[syllable & 3u];
    }
    return name;
}

std::optional<LanServer> LanServerOfInstance(std::string_view instance) {
    // The exact length also keeps instance[i + 1] in range below.
    if (instance.size() != 2 * kLanSyllables) return {};
    uint64_t bits = 0;
    for (std::size_t i = 0; i < instance.size(); i += 2) {
        const std::size_t consonant = kConsonants.find(instance[i]);
        const std::size_t vowel = kVowels.find(instance[i + 1]);
        if (consonant == std::string_view::npos || vowel == std::string_view::npos) return {};
        bits = bits << 6 | consonant << 2 | vowel;
    }
    return LanServer{static_cast<uint32_t>(bits >> 16), static_cast<uint16_t>(bits & 0xFFFFu)};
}

std::string DottedAddress(uint32_t ipv4) {
    return std::to_string(ipv4 >> 24) + "." + std::to_string(ipv4 >> 16 & 0xFFu) + "." +
           std::to_string(ipv4 >> 8 & 0xFFu) + "." + std::to_string(ipv4 & 0xFFu);
}

}  // namespace salvo::net

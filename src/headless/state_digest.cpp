/*
 * Reduces the game's state to one 64-bit number by hashing its JSON text with FNV-1a, so states
 * with the same text share a digest.
 */
#include "headless/state_digest.h"

#include "headless/state_json.h"

namespace salvo::headless {

uint64_t Fnv1a64(std::string_view text) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended into the hash's upper bits
        // where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

uint64_t StateDigest(const Form1& form) {
    return Fnv1a64(DescribeState(form).dump());
}

}  // namespace salvo::headless

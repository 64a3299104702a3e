#include "replay/state_digest.h"

#include <string>

#include "recording/recording_format.h"
#include "replay/state_json.h"
#include "shell/form1.h"

namespace salvo::headless {

uint64_t Fnv1a64(std::string_view text) {
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

uint64_t StateDigest(const Form1& form) {
    const uint64_t match = Fnv1a64(DescribeState(form).dump());
    // The match alone (the headless runner, 1.0.0's recordings) digests as 1.0.0 did; with the
    // player's loop around it, whether the match stands counts too.
    if (!form.playerLoop.on) return match;
    return Fnv1a64(std::to_string(match) + (form.Paused() ? " paused" : " running") +
                   (form.HelpShown() ? " help" : ""));
}

uint64_t MatchDigest(const Match& match) {
    return Fnv1a64(DescribeMatch(match).dump());
}

uint64_t DigestOfVersion(const Form1& form, int version) {
    return version >= recording::kCommandsVersion ? MatchDigest(form.match) : StateDigest(form);
}

}  // namespace salvo::headless

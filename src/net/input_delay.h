// How many passes ahead a game sends its commands: long enough that they reach the other game
// before it steps that pass, short enough that an order feels immediate. Chosen from the round
// trips both games measure to the server, and changed as they change.
#pragma once

namespace salvo::net {

/// One pass of a network match: 1/60 s of match time on both machines.
inline constexpr double kPassMs = 1000.0 / 60.0;

class InputDelay {
  public:
    /// The delay before any round trip is known: 100 ms, enough for most home networks.
    static constexpr int kStart = 6;
    /// Never less, even between two machines on one desk: the hiccup of a busy machine's frame
    /// (up to some 60 ms) must not make the other game wait.
    static constexpr int kLeast = 4;
    /// Never more: half a second; beyond that the match waits instead.
    static constexpr int kMost = 30;

    /// A round trip of this game to the server, in ms.
    void OwnRoundTrip(double ms) { own_.Add(ms); }
    /// The other game's round trip to the server, as the server relays it.
    void PeerRoundTrip(double ms) { peer_.Add(ms); }

    /// The delay now, in passes. It rises at once when the round trips grow and falls by one
    /// pass a second at most, so that a few lucky pings do not make the match wait.
    int Passes() const { return passes_; }
    /// Call once a pass; `elapsedMs` is the match time since the last call.
    void Update(double elapsedMs);

    /// The delay the round trips call for now, before the limits on how fast it changes.
    int Wanted() const;

  private:
    /// A smoothed round trip and its spread, as TCP keeps them (RFC 6298).
    struct Estimate {
        bool known = false;
        double smoothed = 0;
        double spread = 0;
        void Add(double ms);
        double Cautious() const { return smoothed + 2 * spread; }
    };
    Estimate own_;
    Estimate peer_;
    int passes_ = kStart;
    double sinceFall_ = 0;
};

}  // namespace salvo::net

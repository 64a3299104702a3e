// A match in lockstep with another game: every pass comes from the source with both sides'
// commands, blue's first, and is stepped only then; the local player's commands go to the
// source and come back in the pass both games apply them. While no pass may be stepped the
// window shows the match as it stood and says what it waits for.

#include "shell/centred_text.h"
#include "shell/form1.h"

namespace salvo {

namespace {
/// Over the battlefield, above the status bar at 365, where the end picture stands.
constexpr int kLockstepFirstY = 150;
constexpr int kLockstepSecondY = 300;
constexpr const char* kAfterStop = "SPACE: PLAY THE COMPUTER     ESC: QUIT";
/// A window behind its time shows one picture in four at least while it catches up.
constexpr int kMostFlipsSkipped = 3;

}  // namespace

void Form1::BeginLockstepMatch(LockstepSource& source, uint32_t seed, int seconds, Side local) {
    const bool afterAnother = match.RobotsMade();
    lockstep_ = &source;
    lockstepOver_.clear();
    pause_.help = pause_.helpPaused = false;
    SetVersus(local);
    SetMatchSeconds(seconds);
    // Both games draw the same match from here: the seed, the pass count, the time.
    platform_.random.Reseed(seed);
    match.ForgetEarlierMatches();
    if (afterAnother) {
        PlayAgain();  // a fresh match, the robots at their corners, the loop at once
        return;
    }
    match.Restart();
    input::Grant(loop, input::LoopRequest::Start);  // the title ends; its Paint makes the robots
}

void Form1::RunLockstepPass() {
    LockstepSource& source = *lockstep_;
    std::optional<LockstepPass> next;
    Guarded([&] { next = source.NextPass(); });
    if (!lockstepOver_.empty()) {
        loop.running = false;
        DrawLockstepLines(lockstepOver_, kAfterStop);
        return;
    }
    if (!next) {
        WaitingPass(source.Waiting());
        return;
    }
    GiveCommands(Side::Player, next->blue);
    GiveCommands(Side::Enemy, next->red);
    endedThisPass_ = false;
    skipFlip_ = source.Behind() && flipsSkipped_ < kMostFlipsSkipped;
    flipsSkipped_ = skipFlip_ ? flipsSkipped_ + 1 : 0;
    if (match.Standing())
        PausedPass();
    else
        MatchPass();
    skipFlip_ = false;
    if (unloaded_) return;
    Guarded([&] { source.Stepped(next->pass); });
    if (endedThisPass_) Guarded([&] { source.Ended(next->pass); });
    if (!lockstepOver_.empty()) DrawLockstepLines(lockstepOver_, kAfterStop);
}

void Form1::KeepScene() {
    Guarded([&] {
        if (!pause_.scene)
            pause_.scene =
                platform::Surface::Create(platform::kScreenWidth, platform::kScreenHeight);
        pause_.scene->StretchFrom(BackBuffer(), 0, 0, platform::kScreenWidth,
                                  platform::kScreenHeight);
    });
}

void Form1::WaitingPass(const std::string& what) {
    Guarded([&] {
        if (pause_.scene)
            BackBuffer().StretchFrom(*pause_.scene, 0, 0, platform::kScreenWidth,
                                     platform::kScreenHeight);
    });
    if (match.Standing()) Guarded([&] { DrawPauseLines(); });
    if (!what.empty())
        Guarded([&] { DrawCentredText(BackBuffer(), *font_, Shouted(what), kLockstepSecondY); });
    Guarded([&] { music.UpdateMusic(); });
    Guarded([&] { platform_.pump.DoEvents(); });
    if (unloaded_) return;
    Guarded([&] { DrawCursor(); });
    FlipAndRecover();
}

void Form1::LockstepOver(const std::string& why) {
    if (!lockstep_ || !lockstepOver_.empty()) return;
    lockstepOver_ = why.empty() ? "the match with the other player stopped" : why;
    endShown_ = false;
    if (loop.running) {
        loop.running = false;  // the pass that runs now draws the lines at its end
        return;
    }
    DrawLockstepLines(lockstepOver_, kAfterStop);
}

void Form1::DrawLockstepLines(const std::string& first, const std::string& second) {
    if (!displayOpen_) return;
    Guarded([&] {
        platform::Surface& back = BackBuffer();
        if (!first.empty()) DrawCentredText(back, *font_, Shouted(first), kLockstepFirstY);
        if (!second.empty()) DrawCentredText(back, *font_, second, kLockstepSecondY);
        if (platform_.display.Flip() == platform::FlipResult::SurfaceLost)
            platform_.display.Restore();
    });
}

void Form1::PlayTheComputer() {
    lockstep_ = nullptr;
    lockstepOver_.clear();
    match.SetMode(MatchMode::AgainstComputer);
    localSide_ = Side::Player;
    if (match.Standing()) {
        const Command resume = salvo::Resume{Side::Player};
        Follow(resume, match.Apply(resume));
    }
    PlayAgain();
}

}  // namespace salvo

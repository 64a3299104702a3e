// Form1: the game window. It owns the match state and runs the game through its notifications:
// Load reads the world, the first Paint takes the screen and shows the title, the TMR timer
// runs the frame loop, TimerGame keeps the match clock, Unload gives everything back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/mod_dx_music.h"
#include "audio/mod_dx_sound.h"
#include "gfx/text_surface.h"
#include "input/controls.h"
#include "input/key_bindings.h"
#include "input/loop_flags.h"
#include "match/match.h"
#include "platform/events/timer.h"
#include "platform/events/window_events.h"
#include "platform/pictures/rect.h"
#include "platform/pictures/text_font.h"
#include "recording/player_actions.h"
#include "shell/guarded_events.h"
#include "shell/lockstep_source.h"
#include "shell/pictures.h"
#include "shell/platform_set.h"
#include "shell/player_loop.h"
#include "world/camera.h"
#include "world/message.h"

namespace salvo {

/// How the robot pass shows and counts the robots of one side.
struct RobotPassSide;

/// The colour of every text the window draws on the back buffer: the credit and the status.
inline constexpr uint32_t kTextColour = 0xFFFFFF;

class Form1 final : public platform::WindowEvents,
                    public recording::PlayerActions,
                    private StepObserver {
  public:
    /// `folder` is the program folder holding map1.txt, the pictures and Audio/.
    Form1(PlatformSet platform, std::filesystem::path folder);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Notifications of the window.
    void Load();
    void Paint() override;
    void Unload() override;
    void KeyDown(int16_t keyCode) override;
    void KeyPress(int16_t charCode) override;
    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    void Click() override;
    void FocusLost() override;

    // What a player does, from outside the window: a replay of version 3 (and the network).
    /// Applies the commands through the match's one entry, in order; an order of the window's
    /// own side shows its acknowledgement as the click after a right release would.
    void GiveCommands(Side side, std::span<const Command> commands) override;
    void AskLoop(input::LoopRequest request) override;
    void LookAt(int16_t x, int16_t y) override;
    void ShowHelp(bool shown) override;

    /// Takes the screen: the back buffer every pass draws on, the text font, the cursor start.
    void DDInitiation();

    /// TMR: enters the frame loop once and stays in it while `loop.running`.
    void TMR_Timer();
    /// TimerGame: the match clock, scoring every ten seconds and the end of the match.
    void TimerGame_Timer();
    /// Plays sound slot 0..7; the robots and the frame loop call it.
    void PlaySound(int16_t slot);

    bool Unloaded() const { return unloaded_; }
    /// The frame loop has been entered and has returned.
    bool LoopFinished() const { return loopFinished_; }
    /// The match's pass (Match::Pass): the one being run or last run, -1 before the first.
    int64_t PassNumber() const { return match.Pass(); }
    /// The match stands (P, Pause, F1, the window's focus lost); only with the player's loop.
    bool Paused() const { return match.Standing(); }
    /// The controls' help shows over the standing match.
    bool HelpShown() const { return pause_.help; }
    /// The match has ended at its time and its picture shows: space plays again.
    bool EndShown() const { return endShown_; }

    PlayerLoop playerLoop;  ///< what happens around the match; set before Load, off by default
    /// Told of every action of the player before the window acts on it (the recorder of
    /// version 3); none by default.
    recording::PlayerActions* actionsWatcher = nullptr;
    /// In a replay that holds where the player looked (version 3): each pass's camera step
    /// asks it instead of following the pointer; it calls LookAt where the camera moved.
    std::function<void()> recordedCamera;
    /// Ends each match after `seconds` of its clock (10:01 ends the ten minutes): only a test
    /// build of the game plays shorter matches, and the replays of what it recorded.
    void SetMatchSeconds(int seconds);

    /// A match of two players, seen and commanded from `local`: blue hosts, red joins. Set
    /// before the first Paint, which makes the robots; the window plays against the computer
    /// as blue otherwise.
    void SetVersus(Side local);
    /// The side this window's player commands and sees the match from.
    Side LocalSide() const { return localSide_; }

    /// A match in lockstep with another game begins, its passes from `source`: on the title,
    /// or on the picture of the match before. Seen and commanded from `local`, drawn from
    /// `seed`, `seconds` long. Whoever owns the source has set the match's clock going.
    void BeginLockstepMatch(LockstepSource& source, uint32_t seed, int seconds, Side local);
    /// The match in lockstep cannot go on, for `why` (a player's words): it stops where it is
    /// and says so; space then plays the computer.
    void LockstepOver(const std::string& why);
    /// A match in lockstep is on, or its end or its stop shows.
    bool InLockstep() const { return lockstep_ != nullptr; }
    /// The title shows: nothing of a match yet.
    bool OnTitle() const { return onTitle_; }

    Match match;                  ///< the match the window shows and the player commands
    world::Camera camera;         ///< where this player looks: the world at the screen's corner
    input::Controls controls;     ///< the pointer's state: cursor, buttons, scrolling, selection
    world::MessageState message;  ///< the acknowledgement
    input::LoopFlags loop;        ///< the frame loop's flags and what the keys ask of it
    audio::modDXSound sound;      ///< the sound effects
    audio::modDXMusic music;      ///< the song
    Pictures pictures;
    platform::Timer TMR;        ///< 5 ms: enters the frame loop
    platform::Timer TimerGame;  ///< 1000 ms: match clock

    platform::Rect srcRect;  ///< the source rectangle every blit sets before use

    int32_t worldWidth = 0;  ///< world size in pixels, from the map
    int32_t worldHeight = 0;
    int32_t miniMapLeft = 0;
    int32_t miniMapTop = 0;

  private:
    void ShowTitleScreen();
    /// The camera over the local player's corner, where their robots start.
    void CameraAtOwnCorner();
    /// The match state every match starts from: no selection or message, new pads at random,
    /// the clock, scores and counts at zero.
    void StartMatchState();
    void RunPass();
    /// The pass of a match in play, from the ground up to the flip.
    void MatchPass();
    /// A pass in lockstep: the source's next pass with both sides' commands, or a wait.
    void RunLockstepPass();
    /// No pass may be stepped yet: the picture as it stood, what the match waits for.
    void WaitingPass(const std::string& what);
    /// In lockstep, the frame as it stands before the band and the cursor: a pause or a wait
    /// shows it.
    void KeepScene();
    /// The timers from now, as a match starts.
    void EnableTimers();
    /// The lines over the picture of a match in lockstep that stopped, or waits for another.
    void DrawLockstepLines(const std::string& first, const std::string& second);
    /// Space after a match in lockstep stopped: a match against the computer.
    void PlayTheComputer();
    // What the window draws while the match steps (robot_pass.cpp).
    void RobotPlaced(Side side, int16_t i) override;
    void WreckBurning(Side side, int16_t i, uint8_t sheet) override;
    void RobotStanding(Side side, int16_t i) override;
    void RobotCounted(Side side, int16_t i) override;
    void RobotsDone() override;
    void ShotsFlown(Side side, int16_t i) override;
    /// Where a live robot's health frame starts on the screen: its middle, at its top.
    struct BarPoint {
        int32_t x = 0;
        int32_t y = 0;
    };
    BarPoint HealthBarPoint(const RobotPassSide& side, int16_t i);
    void DrawSelectionBox(Side side, int16_t i);
    void DrawUnitBox(uint8_t kind, int32_t px, int32_t py);
    friend class GuardedEvents;
    /// Runs one step of the game: a step of the pass or a handler the pump runs. Once the trap
    /// is armed a failing step is skipped; before that the failure ends the program.
    template <class Step>
    void Guarded(Step&& step);
    void MoveCamera();
    void DrawBases();
    void ShowMessage();
    void DrawStatusBar();
    void DrawMiniMap();
    void DrawStatusTexts();
    /// The band rectangle of a modifier-drag, from the press point to the cursor.
    void DrawBand();
    void DrawCursor();
    void FlipAndRecover();
    void EndMatch();
    /// The window's player gives `command`: told to the watcher, then applied at once, inside
    /// the notification that made it; the view follows what it did.
    void Apply(const Command& command);
    /// What the view does after the match applied a command: an order's answer, the pause.
    void Follow(const Command& command, const Match::Applied& applied);
    /// The keys changed the loop's flags from `before`: told to the watcher as requests.
    void TellLoopRequests(const input::LoopFlags& before);
    void SetHelp(bool shown);

    // The player's loop around the match (pause.cpp, play_again.cpp).
    /// Acts on Pause and Help in play, and on Stop while the match stands.
    void LoopKeyDown(input::KeyAction action);
    void TogglePause();
    /// The match stands from now on; `help` shows the controls over it.
    void Pause(bool help);
    void Resume();
    void ToggleHelp();
    /// A pass of the standing match: its last picture, the pause's lines, the pump, the cursor.
    void PausedPass();
    void DrawPauseLines();
    /// Space on the end picture: a new match in the same window, the song going on.
    void PlayAgain();
    /// Under the end picture: the keys that play again or quit.
    void DrawPlayAgainKeys();
    void DrawRecordLine();
    /// The title's menu of network matches, under its keys.
    void DrawTitleMenu(const std::vector<std::string>& lines);
    platform::Surface& BackBuffer() { return platform_.display.BackBuffer(); }

    Side localSide_ = Side::Player;
    LockstepSource* lockstep_ = nullptr;  ///< the passes' source of a match in lockstep
    bool endedThisPass_ = false;          ///< the match reached its end in this pass
    bool skipFlip_ = false;               ///< this pass's picture is not shown: behind time
    int flipsSkipped_ = 0;                ///< in a row
    std::string lockstepOver_;            ///< why the match in lockstep stopped; "" while it is on
    bool onTitle_ = false;
    std::unique_ptr<platform::Surface> titleVeil_;  ///< under the title's menu, made at its first
    PlatformSet platform_;
    std::filesystem::path folder_;
    std::unique_ptr<platform::TextFont> font_;
    std::unique_ptr<platform::TextFont> pauseFont_;  ///< opened at the first pause
    gfx::TextPicture messagePicture_;  ///< the acknowledgement's picture, kept while it stays
    bool displayOpen_ = false;
    bool unloaded_ = false;
    bool loopFinished_ = false;
    GuardedEvents events_{*this};  ///< what the pump delivers the notifications to
    /// The view's part of the pause; whether the match stands is the match's.
    struct PauseState {
        bool help = false;
        bool helpPaused = false;  ///< the help stopped the match, and ends the pause with it
        std::unique_ptr<platform::Surface> scene;  ///< the frame as it stood, without the cursor
    } pause_;
    bool endShown_ = false;
};

template <class Step>
inline void Form1::Guarded(Step&& step) {
    // Before the first flip a failure ends the program; from then on the step is skipped.
    match.Guarded(std::forward<Step>(step));
}

}  // namespace salvo

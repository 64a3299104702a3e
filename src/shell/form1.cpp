#include "shell/form1.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "input/keys.h"
#include "input/mouse.h"
#include "platform/background_task.h"
#include "platform/screen/title_hint.h"
#include "world/map_grid.h"

namespace salvo {

namespace {
constexpr uint32_t kTmrIntervalMs = 5;
constexpr uint32_t kTimerGameIntervalMs = 1000;
constexpr int32_t kMessagePasses = 25;
constexpr int32_t kMessageHeight = 15;
constexpr int kCreditX = 280;
constexpr int kCreditY = 40;
constexpr const char* kCreditText = "DELTA ORION";
/// The answer to a fourth pause in a match with another player: each has three.
constexpr const char* kNoPausesLeft = "no pauses left";
/// Every effect plays 7.5 dB below its file's level.
constexpr int32_t kSoundVolume = -750;
/// The song's volume setting: 65 steps make a master volume of -2.7 dB.
constexpr int16_t kMusicVolume = 65;
/// Where red's camera starts: every red robot in view, the last row standing as low on the
/// screen as blue's last row does in blue's view.
constexpr int16_t kRedCameraX = 1850;
constexpr int16_t kRedCameraY = 1900;
}  // namespace

Form1::Form1(PlatformSet platform, std::filesystem::path folder)
    // The timers' handlers are guarded steps too: TimerGame keeps ticking on the end screen.
    : match(platform.clock, platform.random, [this](int16_t slot) { PlaySound(slot); }),
      sound(platform.sound, folder / "Audio"),
      music(platform.music, folder / "Audio"),
      TMR(kTmrIntervalMs, [this] { Guarded([this] { TMR_Timer(); }); }),
      TimerGame(kTimerGameIntervalMs, [this] { Guarded([this] { TimerGame_Timer(); }); }),
      platform_(platform),
      folder_(std::move(folder)) {
    platform_.pump.Attach(events_, {&TMR, &TimerGame});
}

Form1::~Form1() {
    if (displayOpen_) platform_.display.Close();
}

void Form1::Load() {
    loop.quitRequested = false;
    sound.SoundVolume = kSoundVolume;
    sound.InitSounds();
    // The music starts before anything is on the screen.
    music.MusicVolume = kMusicVolume;
    music.InitMusic();
    music.LoadMusic(0);
    music.SetMusicVolume(music.MusicVolume);
    music.PlayMusic();
    // The random source arrives seeded: from the clock in the program, fixed in tests.
    world::MapFile map = world::ReadMapFile(folder_ / "map1.txt");
    match.SetMap(std::move(map.grid));
    worldWidth = map.worldWidth;
    worldHeight = map.worldHeight;
    miniMapLeft = 10;
    miniMapTop = 390;
    StartMatchState();
    match.Start();
}

void Form1::StartMatchState() {
    message.messageRect = {0, 0, 0, kMessageHeight};
    message.messageFrames = kMessagePasses;
    controls.mouseButton = 0;
    controls.SelectedUnit = -1;
    controls.selection.assign(1, 0);
}

void Form1::DDInitiation() {
    platform_.display.Open();
    displayOpen_ = true;
    font_ = platform::TextFont::OpenDefault();
    controls.mouseX = 320;  // the cursor starts in the middle of the screen
    controls.mouseY = 240;
}

void Form1::Paint() {
    loop.startRequested = false;
    if (loop.initialized) return;  // later Paints only clear the start request
    loop.initialized = true;
    // The pictures load on a second core while the display opens: each takes a good part of
    // the start-up. A picture that cannot be read is still reported here, after the display.
    Pictures loaded;
    platform::BackgroundTask loading([&loaded, folder = folder_] { LoadPictures(loaded, folder); });
    DDInitiation();  // when it fails, leaving here waits for the loading to end
    // The system pointer is hidden once the window exists; from here on the cursor is drawn.
    platform_.display.ShowCursor(false);
    loading.Wait();
    pictures = std::move(loaded);
    ShowTitleScreen();
    if (unloaded_) return;
    pictures.surfLogo.reset();  // the title picture is used only there
    EnableTimers();
    controls.scrollingX = controls.scrollingY = false;
    CameraAtOwnCorner();
    match.CreateRobots();
}

void Form1::EnableTimers() {
    const uint32_t now = platform_.clock.TickCount();
    // A match in lockstep enters its loop at once: its clock moves only with its passes.
    TMR.SetEnabled(true, lockstep_ ? now - TMR.Interval() : now);
    TimerGame.SetEnabled(true, now);
}

void Form1::SetVersus(Side local) {
    match.SetMode(MatchMode::Versus);
    localSide_ = local;
}

void Form1::CameraAtOwnCorner() {
    camera = world::Camera{};
    if (localSide_ == Side::Player) return;
    // Red's lattice in view, on the 50-pixel steps of the scrolling. A sprite that crosses
    // the screen's edge is not drawn, so the very corner would hide red's front row.
    camera.ScrollX = kRedCameraX;
    camera.ScrollY = kRedCameraY;
}

void Form1::ShowTitleScreen() {
    onTitle_ = true;
    platform::TitleShown(true);
    // A match with another game ends the title whatever a repaint in the same pump does to
    // the start request: the other game is already playing.
    while (!loop.startRequested && !lockstep_) {
        srcRect = {0, 0, platform::kScreenWidth, platform::kScreenHeight};
        platform::Surface& back = BackBuffer();
        back.BltFast(0, 0, *pictures.surfLogo, srcRect);
        back.SetForeColor(kTextColour);
        back.DrawText(*font_, kCreditX, kCreditY, kCreditText);
        if (playerLoop.on) DrawRecordLine();
        if (playerLoop.titleLines) DrawTitleMenu(playerLoop.titleLines());
        if (platform_.display.Flip() == platform::FlipResult::SurfaceLost)
            platform_.display.Restore();
        platform_.pump.DoEvents();
        if (unloaded_) break;
    }
    onTitle_ = false;
    platform::TitleShown(false);
}

void Form1::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    loop.running = false;
    TMR.SetEnabled(false, 0);
    TimerGame.SetEnabled(false, 0);
    if (displayOpen_) {
        platform_.display.Close();  // the desktop comes back first
        displayOpen_ = false;
    }
    music.CloseMusic();
    sound.ReleaseAllSounds();
    pictures = Pictures{};
    font_.reset();
    pauseFont_.reset();
    platform_.display.ShowCursor(true);
}

void Form1::KeyDown(int16_t keyCode) {
    const input::KeyAction action =
        input::BoundAction(input::KeyScope::Game, input::KeyStroke::Down, keyCode);
    if (playerLoop.on) LoopKeyDown(action);
    // Esc in a match with another game leaves it: the other player wins.
    if (lockstep_ && action == input::KeyAction::Stop && loop.running) lockstep_->Leave();
    const input::LoopFlags before = loop;
    input::KeyDown(loop, action);
    TellLoopRequests(before);
}

void Form1::KeyPress(int16_t charCode) {
    if (onTitle_ && playerLoop.titleKey && playerLoop.titleKey(charCode)) return;
    const input::KeyAction action =
        input::BoundAction(input::KeyScope::Game, input::KeyStroke::Typed, charCode);
    if (lockstep_ && !lockstepOver_.empty() && action == input::KeyAction::Start) {
        PlayTheComputer();
        return;
    }
    if (lockstep_ && endShown_ && action == input::KeyAction::Start) {
        lockstep_->Again();
        DrawLockstepLines("WAITING FOR THE OTHER PLAYER", "");
        return;
    }
    if (playerLoop.on && endShown_ && action == input::KeyAction::Start) {
        if (actionsWatcher) actionsWatcher->AskLoop(input::LoopRequest::Again);
        PlayAgain();
        return;
    }
    const input::LoopFlags before = loop;
    input::KeyPress(loop, action);
    TellLoopRequests(before);
}

void Form1::TellLoopRequests(const input::LoopFlags& before) {
    // The keys' rules read no clock: told after they ran, the requests stand where the keys were.
    if (!actionsWatcher) return;
    using input::LoopRequest;
    if (loop.quitRequested && !before.quitRequested)
        actionsWatcher->AskLoop(LoopRequest::Quit);  // which ends the title too
    else if (loop.startRequested && !before.startRequested)
        actionsWatcher->AskLoop(LoopRequest::Start);
    if (!loop.running && before.running) actionsWatcher->AskLoop(LoopRequest::Halt);
}

void Form1::MouseDown(int16_t button, int16_t shift, float x, float y) {
    // The standing match takes no new press; a press from before the pause may still end.
    // On the title there is nothing to select yet: a click that focuses the window does nothing.
    if (match.Standing() || !match.RobotsMade()) return;
    input::MouseDown(controls, button, shift, x, y);
}

void Form1::MouseMove(int16_t, int16_t, float x, float y) {
    input::MouseMove(controls, x, y);
}

void Form1::MouseUp(int16_t, int16_t, float x, float y) {
    if (!match.RobotsMade()) return;
    if (const std::optional<Command> command =
            input::MouseUp(controls, message, camera, match, localSide_, x, y))
        Apply(*command);
}

void Form1::Click() {
    if (!match.RobotsMade()) return;
    input::Click(message);
}

void Form1::FocusLost() {
    // Away from the game the clock must not run on: a match in play stands until P. A match
    // with another game does not stand for one player's window.
    if (lockstep_) return;
    if (playerLoop.on && loop.running && !match.Standing()) Pause(false);
}

void Form1::Apply(const Command& command) {
    if (lockstep_) {
        // Both games apply it in the pass the source hands back with it. A pause the rules of
        // a match with another player do not allow is answered at once.
        if (!lockstep_->Give(command) && std::holds_alternative<salvo::Pause>(command)) {
            message.messageText = kNoPausesLeft;
            input::Click(message);
        }
        return;
    }
    if (actionsWatcher) actionsWatcher->GiveCommands(localSide_, {&command, 1});
    Follow(command, match.Apply(command));
}

void Form1::GiveCommands(Side from, std::span<const Command> commands) {
    for (const Command& command : commands) {
        Guarded([&] {
            if (SideOf(command) != from)
                throw std::invalid_argument("a command of one side given as the other's");
            Follow(command, match.Apply(command));
            if (std::holds_alternative<Order>(command) && from == localSide_)
                input::Click(message);  // as the click after the right release showed it
        });
    }
}

void Form1::AskLoop(input::LoopRequest request) {
    Guarded([&] {
        if (request == input::LoopRequest::Again) {
            if (playerLoop.on && endShown_) PlayAgain();
            return;
        }
        input::Grant(loop, request);
    });
}

void Form1::LookAt(int16_t x, int16_t y) {
    camera.ScrollX = x;
    camera.ScrollY = y;
}

}  // namespace salvo

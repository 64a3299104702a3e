/*
 * Runs the SDL platform layer without a monitor: pure mapping functions are checked against
 * tables, while the display and event pump work on SDL's dummy video driver. Environment guards
 * are built before the display opens, because the choice of driver and present path depends on
 * those variables. Pump tests push events into SDL's queue, call DoEvents, and compare the
 * callbacks recorded as text in the order they came. The video subsystem, the queue and the
 * modifier state belong to the whole process, so leftovers from one test would reach the next.
 * Signal handling is tried in child processes for the same reason.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "env_guard.h"
#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/screen/display_probe.h"
#include "platform/screen/sdl_display.h"
#include "platform/system.h"

namespace salvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using test::EnvGuard;

// ---- Input mapping ------------------------------------------------------------------------

TEST(InputMappingTest, KeysSendWindowsStyleCodes) {
    // An empty optional means that the callback is not sent at all. Letters show why two codes are
    // needed: SDLK_a goes down as 'A' (65), whatever the shift state, and is pressed as 'a' (97).
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        std::optional<int16_t> down;
        std::optional<int16_t> press;
    };
    // Keys with no code of their own for key down get 256 plus the scancode, which keeps them
    // clear of the one-byte codes. Comma is such a key going down, yet still presses as ','; F1
    // and Delete produce no character and so have no press.
    const Case cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32, 32},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13, 13},
        {SDLK_a, SDL_SCANCODE_A, 'A', 'a'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z', 'z'},
        {SDLK_7, SDL_SCANCODE_7, '7', '7'},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 256 + SDL_SCANCODE_COMMA, ','},
        {SDLK_F1, SDL_SCANCODE_F1, 256 + SDL_SCANCODE_F1, std::nullopt},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 256 + SDL_SCANCODE_DELETE, std::nullopt},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const KeyCodes codes = MapKey(c.sym, c.scancode);
        EXPECT_EQ(codes.keyDown, c.down) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(codes.keyPress, c.press) << SDL_GetKeyName(c.sym);
    }
    // Adding the offset blindly would turn scancode -1 into 255, which looks like an ordinary
    // one-byte code, so negative values have to be rejected before the sum.
    EXPECT_EQ(MapKey(-5, -1), KeyCodes{}) << "nonsense from SDL sends nothing";

    struct Toggle {
        SDL_Keycode sym;
        Uint16 mod;
        bool toggles;
    };
    // Either Enter key with either Alt counts, and an extra Shift does not spoil it, so Alt is
    // tested as a bit and not by comparing the whole modifier value. Ctrl+Enter and Alt+Space are
    // left to the game.
    const Toggle toggles[] = {
        {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_KP_ENTER, KMOD_RALT, true},
        {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, true},
        {SDLK_RETURN, KMOD_NONE, false},
        {SDLK_RETURN, KMOD_LCTRL, false},
        {SDLK_SPACE, KMOD_LALT, false},
    };
    for (const Toggle& t : toggles)
        EXPECT_EQ(IsWindowToggle(t.sym, t.mod), t.toggles) << SDL_GetKeyName(t.sym) << " " << t.mod;
}

TEST(InputMappingTest, ButtonsModifiersAndPositions) {
    EXPECT_EQ(MapButton(SDL_BUTTON_LEFT), kLeftButton);
    EXPECT_EQ(MapButton(SDL_BUTTON_RIGHT), kRightButton);
    EXPECT_EQ(MapButton(SDL_BUTTON_MIDDLE), kMiddleButton);
    // Buttons beyond the three known ones map to 0, the same value as no button, which lets the
    // pump drop them.
    EXPECT_EQ(MapButton(SDL_BUTTON_X1), 0);

    EXPECT_EQ(MapButtonMask(0), 0);
    EXPECT_EQ(MapButtonMask(SDL_BUTTON_RMASK), kRightButton);
    // The X2 bit disappears from the result instead of passing through, so a mask holds known
    // buttons alone.
    EXPECT_EQ(MapButtonMask(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X2MASK),
              kLeftButton | kMiddleButton);

    // NumLock and CapsLock are states that can stay on for a whole session; letting them through
    // would make plain clicks look modified.
    EXPECT_EQ(MapModifiers(KMOD_NONE | KMOD_NUM | KMOD_CAPS), 0);
    EXPECT_EQ(MapModifiers(KMOD_RSHIFT), kShiftMask);
    EXPECT_EQ(MapModifiers(KMOD_LCTRL | KMOD_RALT), kCtrlMask | kAltMask);
    // Left and right variants fold into one bit per modifier, and the three together fill the low
    // bits: 7. Shift with Ctrl gives 3, the value seen in the pump's mouse lines below.
    EXPECT_EQ(MapModifiers(KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT), 7);

    struct Clamp {
        int32_t in;
        int extent;
        float out;
    };
    // The range is 0 to extent - 1, so 640 in a width of 640 becomes 639, the last column that
    // exists. The neighbours on both sides of each edge pin down an off-by-one error.
    const Clamp clamps[] = {{-100, 640, 0.0f},  {0, 640, 0.0f},     {320, 640, 320.0f},
                            {639, 640, 639.0f}, {640, 640, 639.0f}, {2000, 480, 479.0f},
                            {-1, 480, 0.0f},    {479, 480, 479.0f}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(ClampToScreen(c.in, c.extent), c.out) << c.in << " in " << c.extent;
}

// ---- Display on SDL's dummy driver --------------------------------------------------------

class DummyDisplayTest : public ::testing::Test {
  protected:
    // Members are constructed in order and destroyed in reverse, so both guards must stay above
    // display_: the variables are then set before the display exists and remain set until it is
    // gone.
    EnvGuard driver_{"SDL_VIDEODRIVER", "dummy"};
    EnvGuard renderer_{"SDL_RENDER_DRIVER", nullptr};
    SdlDisplay display_;
};

/// A window's pixel as 0xRRGGBB (the dummy driver's window pixels live in memory).
uint32_t WindowPixel(SDL_Window* window, int x, int y) {
    // The surface is asked for at each call and not kept, because SDL invalidates a window's
    // surface when the window changes size, as it does in the toggling test.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    // A colour has 24 bits, so 0xFFFFFFFF equals none of them: a missing surface or a point
    // outside it fails the comparison instead of passing as black or white.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xFFFFFFFF;
    Uint8 r = 0, g = 0, b = 0;
    // The pitch is a row's length in bytes and can exceed width times pixel size, so the row is
    // found by byte arithmetic first. Just the step along x uses 32-bit pixels, which assumes four
    // bytes per pixel.
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// One SdlDisplay object is opened and closed for both paths, which also proves that nothing from
// the first round hinders the second.
TEST_F(DummyDisplayTest, OpensFlipsAndClosesTwiceOnBothPresentPaths) {
    struct Path {
        const char* renderDriver;
        const char* name;
    };
    // Without a graphics card the window's own pixels; a renderer when SDL_RENDER_DRIVER asks.
    for (const Path& path :
         {Path{nullptr, "window surface"}, Path{"software", "renderer software"}}) {
        // Overrides the fixture's renderer_ guard for this round. It has to stand before Open,
        // where the present path is chosen.
        EnvGuard renderer("SDL_RENDER_DRIVER", path.renderDriver);
        display_.Open();
        ASSERT_TRUE(display_.IsOpen()) << path.name;
        EXPECT_EQ(display_.PresentPath(), path.name);
        EXPECT_EQ(display_.BackBuffer().Width(), kScreenWidth);
        EXPECT_EQ(display_.BackBuffer().Height(), kScreenHeight);
        display_.BackBuffer().SetPixel(10, 20, 0x336699);
        EXPECT_EQ(display_.Flip(), FlipResult::Ok) << path.name;
        EXPECT_EQ(display_.BackBuffer().GetPixel(10, 20), 0x336699u) << "flip keeps the contents";
        display_.Refresh();

        display_.Close();
        // The second Close finds nothing open and has to be harmless, as an explicit Close may be
        // followed by another during cleanup.
        display_.Close();
        EXPECT_FALSE(display_.IsOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video is given back";
        // Using a closed display is a caller's mistake and throws logic_error; a missing or
        // unreachable display, tested further down, is a runtime_error.
        EXPECT_THROW(display_.BackBuffer(), std::logic_error);
        EXPECT_THROW(display_.Flip(), std::logic_error);
    }
}

// Follows single pixels from the back buffer to the window through scaling, partial updates and
// two mode switches. Window pixel 16 is 10 x 1.6, and 1023 / 1.6 is 639.4, which lands in the last
// game column.
TEST_F(DummyDisplayTest, TheWindowShowsThePictureEnlargedAndWholeInAWindow) {
    display_.Open();
    Surface& back = display_.BackBuffer();
    // The block gives the middle pixel neighbours of its own colour, so rounding to a nearby game
    // pixel would still read 0x336699.
    for (int y = 19; y <= 21; ++y)
        for (int x = 9; x <= 11; ++x) back.SetPixel(x, y, 0x336699);  // a 3 x 3 block
    back.SetPixel(639, 479, 0xFF8000);
    ASSERT_EQ(display_.Flip(), FlipResult::Ok);
    // The dummy desktop is 1024 x 768: the picture fills it, 1.6 window pixels per game pixel.
    EXPECT_EQ(WindowPixel(display_.Window(), 16, 32), 0x336699u) << "the block's middle";
    EXPECT_EQ(WindowPixel(display_.Window(), 1023, 767), 0xFF8000u) << "the last pixel";
    // Window pixel 5 falls in game pixel 3 (5 / 1.6 = 3.1), outside the block and so black.
    EXPECT_EQ(WindowPixel(display_.Window(), 5, 5), 0x000000u);
    back.SetPixel(639, 479, 0x00FF00);  // only the last row changes
    back.SetPixel(10, 20, 0xFFFFFF);    // the block's first row stays as flipped before
    // Row 20 has been written to but again equals what was last flipped. A display that compares
    // rows may skip it, one that copies everything may not; the window must look the same either
    // way.
    back.SetPixel(10, 20, 0x336699);
    ASSERT_EQ(display_.Flip(), FlipResult::Ok);
    EXPECT_EQ(WindowPixel(display_.Window(), 1023, 767), 0x00FF00u) << "a changed row is shown";
    EXPECT_EQ(WindowPixel(display_.Window(), 16, 32), 0x336699u) << "an unchanged row stays";

    display_.ToggleWindowed();  // a 640 x 480 window: the dummy desktop has no room for 2x
    ASSERT_TRUE(display_.IsWindowed());
    // There is no Flip after the toggle, so the newly sized window has to be filled from the
    // picture the display already holds.
    display_.Refresh();
    EXPECT_EQ(WindowPixel(display_.Window(), 10, 20), 0x336699u) << "one to one";
    EXPECT_EQ(WindowPixel(display_.Window(), 639, 479), 0x00FF00u);
    // Column 12 is the first one right of the block, which spans 9 to 11; at one to one it must be
    // black.
    EXPECT_EQ(WindowPixel(display_.Window(), 12, 20), 0x000000u);
    display_.ToggleWindowed();
    EXPECT_FALSE(display_.IsWindowed());
    display_.Refresh();
    EXPECT_EQ(WindowPixel(display_.Window(), 1023, 767), 0x00FF00u) << "fullscreen again";
}

// Flip alone has to notice the loss here, since no pump runs. The second round starts from a
// restored display, so it also shows that Restore clears the first loss completely.
TEST_F(DummyDisplayTest, ARenderResetLosesTheSurfaceUntilRestored) {
    display_.Open();
    for (const Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event reset{};
        reset.type = type;
        ASSERT_EQ(SDL_PushEvent(&reset), 1);
        EXPECT_EQ(display_.Flip(), FlipResult::SurfaceLost) << type;
        display_.Restore();
        EXPECT_EQ(display_.Flip(), FlipResult::Ok) << type;
    }
}

TEST(DisplayTest, RefusesToOpenWithoutADisplay) {
    EnvGuard driver("SDL_VIDEODRIVER", nullptr);
    EnvGuard x11("DISPLAY", nullptr);
    EnvGuard wayland("WAYLAND_DISPLAY", nullptr);
    SdlDisplay display;
    // A try block is used instead of EXPECT_THROW because the message matters too: it tells the
    // player which variables to look at. FAIL leaves the test if Open returns.
    try {
        display.Open();
        FAIL() << "opened without a display";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no display found (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    // A failed Open must leave no half-open state: the object counts as closed and SDL's video
    // subsystem is not held.
    EXPECT_FALSE(display.IsOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(DisplayTest, InvisibleDriversCountOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;  // SDL_VIDEODRIVER
        bool refused;
    };
    // The first field is the driver in use, the second what the user asked for. Names are compared
    // whole, without regard to case, against each entry of the comma-separated list: "offscreenx"
    // and "offscree" both fail to match "offscreen", while the empty entries in ",dummy," do no
    // harm.
    const Case cases[] = {
        {"x11", "", false},
        {"wayland", "", false},
        {"offscreen", "", true},
        {"dummy", "", true},
        {"evdev", "", true},
        {"offscreen", "offscreen", false},
        {"dummy", "DUMMY", false},              // SDL ignores case in driver names
        {"offscreen", "x11,offscreen", false},  // a list names its fallbacks
        {"offscreen", "x11", true},
        {"dummy", "x11,wayland", true},
        {"offscreen", "offscreenx", true},
        {"offscreen", "offscree", true},
        {"dummy", ",dummy,", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUnaskedInvisibleDriver(c.driver, c.requested), c.refused)
            << c.driver << " with SDL_VIDEODRIVER=" << c.requested;
}

/// An X display name nobody serves here: no socket in /tmp/.X11-unix.
std::string UnservedDisplay() {
    // Local X servers put a socket named X plus their number in that folder, so a number without a
    // file has no local server listening there. If X77 exists, the search goes on to 78 and
    // returns ":78".
    for (int number = 77;; ++number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return ":" + std::to_string(number);
}

TEST(DisplayTest, StopsNamingTheDisplayRatherThanRunUnseen) {
    const std::string name = UnservedDisplay();
    EnvGuard driver("SDL_VIDEODRIVER", nullptr);
    EnvGuard x11("DISPLAY", name.c_str());
    // Wayland needs a dead name as well, or SDL could open a window on the developer's real
    // desktop and the test would fail.
    EnvGuard wayland("WAYLAND_DISPLAY", "salvo-test-no-such-display");
    SdlDisplay display;
    try {
        display.Open();
        FAIL() << "opened on " << SDL_GetCurrentVideoDriver();
    } catch (const std::runtime_error& e) {
        // Just the start is compared; the text after the colon depends on why the connection
        // failed.
        EXPECT_THAT(e.what(),
                    ::testing::StartsWith("cannot connect to the display " + name + ": "));
    }
    EXPECT_FALSE(display.IsOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(DisplayTest, AnInvisibleDriverAskedForIsUsedAndNamed) {
    EnvGuard driver("SDL_VIDEODRIVER", "offscreen");
    EnvGuard x11("DISPLAY", UnservedDisplay().c_str());
    EnvGuard renderer("SDL_RENDER_DRIVER", nullptr);
    SdlDisplay display;
    ::testing::internal::CaptureStderr();
    display.Open();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(display.IsOpen());
    EXPECT_THAT(log, HasSubstr("salvo: video driver offscreen\n"));
    display.Close();
}

// ---- Event pump ---------------------------------------------------------------------------

class Recorder final : public WindowEvents {
  public:
    // Callbacks append in the order they arrive, so one ElementsAre check covers what was
    // delivered, in which order, and that nothing else came.
    std::vector<std::string> log;
    void Paint() override { log.push_back("Paint"); }
    void Unload() override { log.push_back("Unload"); }
    void KeyDown(int16_t k) override { log.push_back("KeyDown " + std::to_string(k)); }
    void KeyPress(int16_t k) override { log.push_back("KeyPress " + std::to_string(k)); }
    void MouseDown(int16_t b, int16_t s, float x, float y) override { Mouse("Down", b, s, x, y); }
    void MouseMove(int16_t b, int16_t s, float x, float y) override { Mouse("Move", b, s, x, y); }
    void MouseUp(int16_t b, int16_t s, float x, float y) override { Mouse("Up", b, s, x, y); }
    void Click() override { log.push_back("Click"); }

  private:
    // A line holds the button, the modifier bits, then x and y: "MouseDown 2 3 100 50" is the
    // right button with Shift and Ctrl at (100, 50). Coordinates are cut to whole numbers, so a
    // fraction would not show here.
    void Mouse(const char* what, int16_t b, int16_t s, float x, float y) {
        log.push_back(std::string("Mouse") + what + " " + std::to_string(b) + " " +
                      std::to_string(s) + " " + std::to_string(static_cast<int>(x)) + " " +
                      std::to_string(static_cast<int>(y)));
    }
};

// The event starts zeroed, so its window id is 0. The modifiers travel inside a key event, unlike
// those of a mouse event, which has no field for them.
void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error. A failed ASSERT in a helper leaves the helper, not the calling test.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;  // window 0: SDL leaves the position as it is
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushMotion(Uint32 state, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Motion carries a mask of held buttons, not a single button number as press and release do,
    // so it takes the MapButtonMask route.
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// The display lives in the base class, so it exists before the pump that refers to it. Attaching
// waits for SetUp because recorder_ and timer_ are declared after pump_ and are not yet built when
// its constructor runs.
class EventPumpTest : public DummyDisplayTest {
  protected:
    void SetUp() override {
        display_.Open();
        // Without this, events from opening the window could add lines such as Paint to logs that
        // are compared exactly.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what opening the window queued
        pump_.Attach(recorder_, {&timer_});
    }
    ManualClock clock_;
    SdlEventPump pump_{clock_, display_};
    Recorder recorder_;
    int ticks_ = 0;
    Timer timer_{100, [this] { ++ticks_; }};
};

// A whole session in one queue: keys, a drag with the right button, an unknown button, a repaint,
// and closing followed by one more key.
TEST_F(EventPumpTest, DeliversKeysClicksAndCloseInOrder) {
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // A repeat caused by holding the key is delivered like a first press, with both KeyDown and
    // KeyPress.
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    PushKey(SDLK_q, SDL_SCANCODE_Q);
    PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
    // Mouse events take their modifiers from SDL's current state when the pump handles them, so
    // this must stay set until DoEvents has run.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL));
    // The dummy desktop is 1024 x 768: window (160, 80) is game pixel (100, 50).
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 160, 80);
    // Positions outside the window are clamped after scaling: (5000, -40) becomes (639, 0), and
    // the release at (-3, 900) becomes (0, 479).
    PushMotion(SDL_BUTTON_RMASK, 5000, -40);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -3, 900);
    // The extra button maps to 0 and leaves no line in the log.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Closing a window can produce both a close event and a quit event; the log must still hold a
    // single Unload, and the Escape queued after it must not arrive.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);

    pump_.DoEvents();
    // A second call shows that nothing held back by the first one comes out after Unload.
    pump_.DoEvents();
    // The modifier state outlives this test, so it is reset before the log is checked.
    SDL_SetModState(KMOD_NONE);
    EXPECT_THAT(recorder_.log,
                ElementsAre("KeyDown 27", "KeyPress 27", "KeyDown 32", "KeyPress 32", "KeyDown 81",
                            "KeyPress 113", "KeyDown " + std::to_string(256 + SDL_SCANCODE_LEFT),
                            "MouseDown 2 3 100 50", "MouseMove 2 3 639 0", "MouseUp 2 3 0 479",
                            "Click", "Paint", "Unload"));
}

TEST_F(EventPumpTest, AltEnterSwitchesToAWindowAndBackUnseenByTheGame) {
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
    // The position is scaled when the pump reaches the event, after the switch queued before it,
    // so (100, 50) stays (100, 50).
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);  // a 640 x 480 window: 1 to 1
    pump_.DoEvents();
    EXPECT_TRUE(display_.IsWindowed());
    // The repeat neither switches back nor reaches the game as Enter; passing it on would put
    // KeyDown 13 between the two mouse lines.
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true, KMOD_LALT);  // held down: no second switch
    pump_.DoEvents();
    EXPECT_TRUE(display_.IsWindowed());
    PushKey(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, KMOD_RALT);
    // 160 / 1.6 is 100 and 80 / 1.6 is 50, the same game pixel as the press in the small window.
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 80);  // fullscreen again: 1.6 to 1
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);                // Enter alone reaches the game
    pump_.DoEvents();
    EXPECT_FALSE(display_.IsWindowed());
    EXPECT_THAT(recorder_.log, ElementsAre("MouseDown 1 0 100 50", "MouseUp 1 0 100 50", "Click",
                                           "KeyDown 13", "KeyPress 13"));
}

TEST_F(EventPumpTest, TellsTheDisplayOfARenderReset) {
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    pump_.DoEvents();
    // With a null buffer, SDL counts the queued events without removing them. Zero proves that the
    // pump took the reset out, so Flip can know of it only because the pump passed it on.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
    EXPECT_EQ(display_.Flip(), FlipResult::SurfaceLost);
}

TEST_F(EventPumpTest, WaitingLeavesTheEventForThePumpAndTimersFireThere) {
    // The timer counts from the tick given here, so with an interval of 100 it is due once the
    // manual clock has moved by 100.
    timer_.SetEnabled(true, clock_.TickCount());
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE);
    // The queued key ends the wait at once. Waiting must not consume it, or DoEvents below would
    // have nothing to deliver.
    pump_.WaitForEvents();
    pump_.DoEvents();
    EXPECT_THAT(recorder_.log, ElementsAre("KeyDown 32", "KeyPress 32"));
    EXPECT_EQ(ticks_, 0);
    clock_.Advance(100);
    // No event is queued now, so the due timer has to end this wait; the tick itself is counted in
    // DoEvents.
    pump_.WaitForEvents();
    pump_.DoEvents();
    EXPECT_EQ(ticks_, 1);
}

// ---- System -------------------------------------------------------------------------------

TEST(SystemTest, ProgramFolderHoldsTheRunningProgram) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    // Compares the identity of the folders and not their spelling, so links or a different form of
    // the path do not matter.
    EXPECT_TRUE(std::filesystem::equivalent(ProgramFolder(), exe.parent_path()));
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / exe.filename()));
}

TEST(SystemTest, HasDisplayOnlyWithAVisibleDriver) {
    struct Case {
        const char* driver;
        const char* x11;
        const char* wayland;
        bool expected;
    };
    // An invisible driver asked for by name means no display, even when DISPLAY or WAYLAND_DISPLAY
    // is set. An empty variable counts the same as an unset one.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"x11", ":1", nullptr, true},
        {"dummy", ":0", nullptr, false},
        {"offscreen", nullptr, "wayland-0", false},
        {nullptr, "", "", false},
    };
    // The table varies nothing but the environment, so no video driver may be running from an
    // earlier test.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    for (const Case& c : cases) {
        EnvGuard driver("SDL_VIDEODRIVER", c.driver);
        EnvGuard x11("DISPLAY", c.x11);
        EnvGuard wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(HasDisplay(), c.expected)
            << (c.driver ? c.driver : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}

TEST(SystemTest, AFatalMessageIsWrappedToFitItsBox) {
    struct Case {
        std::string message;
        size_t width, lines;
        std::string box;
    };
    // The second row fills its box exactly: "cannot read" would take 11 columns, so the line
    // breaks there, and "font at" plus three dots makes 10. Words longer than a line are cut hard.
    // In the width of 3, the dots take the whole last line.
    const Case cases[] = {
        {"short", 10, 3, "short"},
        {"cannot read the font at all", 10, 3, "cannot\nread the\nfont at..."},
        {"one two three four", 10, 5, "one two\nthree four"},
        {"/a/very/long/path/without/spaces", 10, 5, "/a/very/lo\nng/path/wi\nthout/spac\nes"},
        {"line one\nline two", 20, 5, "line one\nline two"},
        {"a b c d e f g h", 3, 2, "a b\n..."},
        {"", 10, 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapForBox(c.message, c.width, c.lines), c.box);
    // Every line of a long message fits, and the box is cut at its line count.
    const std::string wrapped =
        WrapForBox(std::string(5000, 'x') + " " + std::string(70, 'y'), 60, 12);
    // The x's alone would need 84 lines of 60 characters, so the limit of 12 has to do the
    // cutting.
    std::istringstream lines(wrapped);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 60u);
    EXPECT_EQ(count, 12u);
}

TEST(SystemTest, AMessageBoxOnlyWhereItFitsAndShowsItsColours) {
    struct Case {
        ScreenTraits screen;
        bool fits;
    };
    // The rows need at least 640 x 480, a depth of at least 24 and the last flag set. Each refusal
    // matters alone: 1920 x 400 fails by its height despite its width, and a depth of 16 fails on
    // a large screen.
    const Case cases[] = {
        {{1024, 768, 24, true}, true},  {{640, 480, 32, true}, true},
        {{640, 480, 8, false}, false},  {{640, 480, 8, true}, false},
        {{1024, 768, 16, true}, false}, {{320, 240, 24, true}, false},
        {{1920, 400, 24, true}, false}, {{1024, 768, 24, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxFits(c.screen), c.fits)
            << c.screen.width << " x " << c.screen.height << " x " << c.screen.depth;
}

// EndSignal keeps the last signal's number, while TakeEndRequest answers true once per signal and
// then resets. raise returns after the handler has run, so both can be read right away.
TEST(SystemTest, TheSignalsThatEndTheGameCloseItsWindow) {
    // In a child of its own: the handlers stay there.
    EXPECT_EXIT(
        {
            CatchEndSignals();
            bool ok = EndSignal() == 0 && !TakeEndRequest();
            std::raise(SIGHUP);
            ok = ok && EndSignal() == SIGHUP && TakeEndRequest() && !TakeEndRequest();
            std::raise(SIGTERM);
            ok = ok && EndSignal() == SIGTERM && TakeEndRequest();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Started with SIGHUP ignored (nohup), the game keeps it ignored.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            CatchEndSignals();
            std::raise(SIGHUP);
            std::exit(EndSignal() == 0 && !TakeEndRequest() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EventPumpTest, ASignalThatEndsTheGameClosesTheWindow) {
    // The queue holds no close event for this; the pump has to turn the pending request into
    // Unload by itself. The child reports the comparison through its exit code, as its recorder is
    // out of the parent's reach.
    EXPECT_EXIT(
        {
            CatchEndSignals();
            std::raise(SIGHUP);
            pump_.DoEvents();
            std::exit(recorder_.log == std::vector<std::string>{"Unload"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SystemTest, ReportFatalWritesTitleAndMessageToStderr) {
    // Keeps a dialog from opening and waiting for a click on a machine with a screen; the text on
    // stderr is written regardless.
    EnvGuard noBox("SALVO_NO_MESSAGE_BOX", "1");
    ::testing::internal::CaptureStderr();
    ReportFatal("Salvo", "cannot read map1.txt, line 3");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Salvo: cannot read map1.txt, line 3\n");
}

}  // namespace
}  // namespace salvo::platform

// The binding table as the player meets it: each key as the real event pump sends it (its
// KeyDown code, then its KeyPress character) does what the game, the volume and the replay
// viewer say it does, and no key means two things where two readers both see it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "input/key_bindings.h"
#include "platform/events/sdl_event_pump.h"

namespace salvo::input {
namespace {

using A = KeyAction;

/// What a key does for one reader: as it goes down, and as it types.
struct Does {
    A down = A::None;
    A typed = A::None;
};

Does DoesFor(KeyScope scope, const platform::KeyCodes& codes) {
    Does d;
    if (codes.keyDown) d.down = BoundAction(scope, KeyStroke::Down, *codes.keyDown);
    if (codes.keyPress) d.typed = BoundAction(scope, KeyStroke::Typed, *codes.keyPress);
    return d;
}

TEST(KeyBindingsTest, EachKeyAsThePumpSendsItDoesWhatItsReaderSays) {
    const struct {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Does game, volume, viewer;
    } cases[] = {
        {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, {A::Stop, A::Quit}, {}, {A::Stop}},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, {A::None, A::Start}, {}, {A::Pause}},
        {"P", SDLK_p, SDL_SCANCODE_P, {A::Pause}, {}, {A::Pause}},
        {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, {A::Pause}, {}, {A::Pause}},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, {A::Help}, {}, {}},
        {"M", SDLK_m, SDL_SCANCODE_M, {}, {A::Mute}, {}},
        {"-", SDLK_MINUS, SDL_SCANCODE_MINUS, {}, {A::None, A::Quieter}, {}},
        {"= (+ with Shift)", SDLK_EQUALS, SDL_SCANCODE_EQUALS, {}, {A::None, A::Louder}, {}},
        {"+ of its own", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, {}, {A::None, A::Louder}, {}},
        {"keypad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, {}, {A::Quieter}, {}},
        {"keypad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, {}, {A::Louder}, {}},
        {"right arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, {}, {}, {A::StepFrame}},
        {".", SDLK_PERIOD, SDL_SCANCODE_PERIOD, {}, {}, {A::None, A::StepFrame}},
        {"1", SDLK_1, SDL_SCANCODE_1, {}, {}, {A::Speed1}},
        {"2", SDLK_2, SDL_SCANCODE_2, {}, {}, {A::Speed2}},
        {"3", SDLK_3, SDL_SCANCODE_3, {}, {}, {}},
        {"4", SDLK_4, SDL_SCANCODE_4, {}, {}, {A::Speed4}},
        {"8", SDLK_8, SDL_SCANCODE_8, {}, {}, {A::Speed8}},
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, {}, {}, {}},
        {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, {}, {}, {}},
        {"Q", SDLK_q, SDL_SCANCODE_Q, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const platform::KeyCodes codes = platform::MapKey(c.sym, c.scancode);
        const std::tuple<KeyScope, Does, const char*> readers[] = {
            {KeyScope::Game, c.game, "game"},
            {KeyScope::Volume, c.volume, "volume"},
            {KeyScope::Viewer, c.viewer, "viewer"}};
        for (const auto& [scope, expected, reader] : readers) {
            const Does d = DoesFor(scope, codes);
            EXPECT_EQ(d.down, expected.down) << c.name << " going down, for the " << reader;
            EXPECT_EQ(d.typed, expected.typed) << c.name << " typed, for the " << reader;
        }
    }
}

TEST(KeyBindingsTest, ANotificationFindsTheActionOfItsStrokeAndNothingElseFindsOne) {
    using T = platform::Notification::Type;
    EXPECT_EQ(BoundAction(KeyScope::Game, {T::KeyDown, platform::kKeyEscape}), A::Stop);
    EXPECT_EQ(BoundAction(KeyScope::Game, {T::KeyPress, platform::kKeyEscape}), A::Quit);
    // A mouse button 27 or a whole stroke are not a key going down.
    EXPECT_EQ(BoundAction(KeyScope::Game, {T::Down, platform::kKeyEscape}), A::None);
    EXPECT_EQ(BoundAction(KeyScope::Game, {T::Key, platform::kKeyEscape}), A::None);
}

TEST(KeyBindingsTest, NoKeyMeansTwoThingsToOneReaderNorAVolumeKeyAnythingToAnother) {
    // The volume keys act on their way and go on to the game or the viewer: there they must
    // mean nothing.
    std::set<std::tuple<KeyScope, KeyStroke, int16_t>> seen;
    std::set<std::tuple<KeyStroke, int16_t>> volume;
    for (const KeyBinding& b : KeyBindings()) {
        EXPECT_NE(b.action, A::None) << "code " << b.code;
        EXPECT_TRUE(seen.insert({b.scope, b.stroke, b.code}).second) << "code " << b.code;
        if (b.scope == KeyScope::Volume) volume.insert({b.stroke, b.code});
    }
    for (const KeyBinding& b : KeyBindings()) {
        if (b.scope != KeyScope::Volume) {
            EXPECT_FALSE(volume.contains({b.stroke, b.code})) << "code " << b.code;
        }
    }
}

}  // namespace
}  // namespace salvo::input

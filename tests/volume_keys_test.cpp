// The volume keys: which keys they are, what a press does to the volume and the settings, and
// how long the level line shows.
#include <gtest/gtest.h>

#include "platform/events/key_codes.h"
#include "platform/sound/headless_audio.h"
#include "program/volume_keys.h"
#include "test_support.h"

namespace salvo {
namespace {

TEST(VolumeKeysTest, EachPhysicalKeyCountsOnce) {
    // As the event pump sends them: KeyDown, then KeyPress for a key that types a character.
    const struct {
        const char* name;
        int16_t keyDown;
        int16_t keyPress;  ///< 0: none
        input::KeyAction key;
    } cases[] = {
        {"M", 'M', 'm', input::KeyAction::Mute},
        {"-", platform::kKeyMinus, '-', input::KeyAction::Quieter},
        {"+ (Shift and =)", platform::kKeyEquals, '=', input::KeyAction::Louder},
        {"+ of its own", platform::ScancodeKey(48), '+', input::KeyAction::Louder},
        {"keypad -", platform::kKeypadMinus, 0, input::KeyAction::Quieter},
        {"keypad +", platform::kKeypadPlus, 0, input::KeyAction::Louder},
        {"P", 'P', 'p', input::KeyAction::None},
        {"space", 32, 32, input::KeyAction::None},
        {"Esc", 27, 27, input::KeyAction::None},
    };
    for (const auto& c : cases) {
        int presses = 0;
        input::KeyAction seen = input::KeyAction::None;
        for (const input::KeyAction k :
             {input::BoundAction(input::KeyScope::Volume, input::KeyStroke::Down, c.keyDown),
              input::BoundAction(input::KeyScope::Volume, input::KeyStroke::Typed, c.keyPress)})
            if (k != input::KeyAction::None) {
                ++presses;
                seen = k;
            }
        EXPECT_EQ(seen, c.key) << c.name;
        EXPECT_EQ(presses, c.key == input::KeyAction::None ? 0 : 1) << c.name;
    }
}

TEST(VolumeKeysTest, APressChangesTheVolumeKeepsItAndShowsTheLineForTwoSeconds) {
    test::TempDir dir("salvo-volume-keys");
    SettingsFile file(dir.path() / "settings", [](const std::string&) {});
    RunSettings settings(file, {});
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    audio::VolumeControl volume(sound, music);
    platform::ManualClock clock;
    VolumeKeys keys(volume, settings, clock);
    EXPECT_EQ(keys.Line(), std::nullopt);
    keys.Press(input::KeyAction::Quieter);
    keys.Press(input::KeyAction::Quieter);
    EXPECT_EQ(volume.Setting(), (audio::VolumeSetting{8, false}));
    EXPECT_EQ(keys.Line(), "VOLUME 8/10");
    clock.Advance(1999);
    keys.Press(input::KeyAction::Mute);
    EXPECT_EQ(keys.Line(), "VOLUME MUTED");
    clock.Advance(1999);
    EXPECT_EQ(keys.Line(), "VOLUME MUTED") << "two seconds from the last press";
    clock.Advance(1);
    EXPECT_EQ(keys.Line(), std::nullopt);
    EXPECT_EQ(file.Load().volume, (audio::VolumeSetting{8, true})) << "kept for the next run";
    keys.Press(input::KeyAction::None);
    keys.Press(input::KeyAction::Pause);
    EXPECT_EQ(keys.Line(), std::nullopt) << "another key shows nothing";
    EXPECT_EQ(volume.Setting(), (audio::VolumeSetting{8, true}));
}

}  // namespace
}  // namespace salvo

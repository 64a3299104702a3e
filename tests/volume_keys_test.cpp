// The volume keys: which keys they are (as the filter on the event pump's chain meets them),
// what a press does to the volume and the settings, and how long the level line shows.
#include <gtest/gtest.h>

#include "platform/events/key_codes.h"
#include "platform/sound/headless_audio.h"
#include "program/volume_keys.h"
#include "test_support.h"

namespace salvo {
namespace {

/// A volume control on headless devices, the settings in a folder of the test's own.
struct VolumeFixture {
    VolumeFixture() : file(dir.path() / "settings", [](const std::string&) {}) {}
    test::TempDir dir{"salvo-volume-keys"};
    SettingsFile file;
    RunSettings settings{file, {}};
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    audio::VolumeControl volume{sound, music};
    platform::ManualClock clock;
    VolumeKeys keys{volume, settings, clock};
};

TEST(VolumeKeysTest, EachPhysicalKeyCountsOnceOnItsWayAndEveryNotificationGoesOn) {
    // As the event pump sends them: KeyDown, then KeyPress for a key that types a character.
    using Type = platform::Notification::Type;
    const struct {
        const char* name;
        int16_t keyDown;
        int16_t keyPress;            ///< 0: none
        audio::VolumeSetting after;  ///< from level 5
    } cases[] = {
        {"M", 'M', 'm', {5, true}},
        {"-", platform::kKeyMinus, '-', {4, false}},
        {"+ (Shift and =)", platform::kKeyEquals, '=', {6, false}},
        {"+ of its own", platform::ScancodeKey(48), '+', {6, false}},
        {"keypad -", platform::kKeypadMinus, 0, {4, false}},
        {"keypad +", platform::kKeypadPlus, 0, {6, false}},
        {"P", 'P', 'p', {5, false}},
        {"space", 32, 32, {5, false}},
        {"Esc", 27, 27, {5, false}},
    };
    for (const auto& c : cases) {
        VolumeFixture f;
        f.volume.Set({5, false});
        EXPECT_TRUE(f.keys.Pass({Type::KeyDown, c.keyDown})) << c.name;
        if (c.keyPress) {
            EXPECT_TRUE(f.keys.Pass({Type::KeyPress, c.keyPress})) << c.name;
        }
        EXPECT_EQ(f.volume.Setting(), c.after) << c.name;
        EXPECT_EQ(f.keys.Line().has_value(), (c.after != audio::VolumeSetting{5, false})) << c.name;
    }
    VolumeFixture f;
    EXPECT_TRUE(f.keys.Pass({Type::Down, platform::kLeftButton, 0, 10, 10}));
    EXPECT_TRUE(f.keys.Pass({Type::FocusLost}));
    EXPECT_EQ(f.keys.Line(), std::nullopt) << "only keys act";
}

TEST(VolumeKeysTest, APressChangesTheVolumeKeepsItAndShowsTheLineForTwoSeconds) {
    VolumeFixture f;
    EXPECT_EQ(f.keys.Line(), std::nullopt);
    f.keys.Press(input::KeyAction::Quieter);
    f.keys.Press(input::KeyAction::Quieter);
    EXPECT_EQ(f.volume.Setting(), (audio::VolumeSetting{8, false}));
    EXPECT_EQ(f.keys.Line(), "VOLUME 8/10");
    f.clock.Advance(1999);
    f.keys.Press(input::KeyAction::Mute);
    EXPECT_EQ(f.keys.Line(), "VOLUME MUTED");
    f.clock.Advance(1999);
    EXPECT_EQ(f.keys.Line(), "VOLUME MUTED") << "two seconds from the last press";
    f.clock.Advance(1);
    EXPECT_EQ(f.keys.Line(), std::nullopt);
    EXPECT_EQ(f.file.Load().volume, (audio::VolumeSetting{8, true})) << "kept for the next run";
    f.keys.Press(input::KeyAction::None);
    f.keys.Press(input::KeyAction::Pause);
    EXPECT_EQ(f.keys.Line(), std::nullopt) << "another key shows nothing";
    EXPECT_EQ(f.volume.Setting(), (audio::VolumeSetting{8, true}));
}

}  // namespace
}  // namespace salvo

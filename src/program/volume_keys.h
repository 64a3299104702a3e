// The player's volume keys, in play and while watching a replay: M mutes and unmutes, - and +
// (and the keypad's) step the volume (the binding table names them). They act outside the
// match, as a filter on the event pump's chain: the match ignores them, and a replay does not
// take a recorded player's volume for the viewer's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audio/volume_control.h"
#include "input/key_bindings.h"
#include "platform/clock.h"
#include "platform/events/event_filter.h"
#include "program/settings_file.h"

namespace salvo {

class VolumeKeys final : public platform::EventFilter {
  public:
    /// `clock` times how long the level line shows: the real clock, never a recorded one.
    VolumeKeys(audio::VolumeControl& volume, RunSettings& settings, const platform::Clock& clock)
        : volume_(volume), settings_(settings), clock_(clock) {}

    /// Acts on a volume key on its way; every notification goes on.
    bool Pass(const platform::Notification& notification) override;
    /// Acts on a volume action: the volume changes, is kept in the settings, and its line
    /// shows. Any other action does nothing.
    void Press(input::KeyAction action);
    /// The level line while it shows, two seconds after the last volume key.
    std::optional<std::string> Line() const;
    /// While it says so, text is being typed (a friend's code on the title): M, - and + are
    /// letters then, not the volume.
    std::function<bool()> typing;

  private:
    audio::VolumeControl& volume_;
    RunSettings& settings_;
    const platform::Clock& clock_;
    std::optional<uint32_t> shownSince_;
};

}  // namespace salvo

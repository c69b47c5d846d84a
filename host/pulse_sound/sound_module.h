#pragma once
// The sound player as a module of its own, which the program loads once its
// window shows: libpulse comes with it, so it is neither loaded, linked nor
// started before the name prompt.

#include <filesystem>

#include "host/sound_player.h"

namespace wubrik::host::pulse_sound {

// A sound player that can do the slow parts of its first play() beforehand.
class PreparableSoundPlayer : public host::SoundPlayer {
public:
    // Reads the sound and connects to the sound server, playing nothing.
    virtual void prepare(const std::filesystem::path& wavFile) = 0;
};

// The module's one entry point, by this name: a new player, owned by the caller.
using MakeSoundPlayer = PreparableSoundPlayer* (*)();
inline constexpr const char* kMakeSoundPlayerSymbol = "wubrikMakeSoundPlayer";
// The module's file in the program's folder, without the platform's suffix.
inline constexpr const char* kSoundModuleName = "wubrik-sound";

}  // namespace wubrik::host::pulse_sound

#include "host/pulse_sound/module_sound_player.h"

#include <QtGlobal>

namespace wubrik::host::pulse_sound {

ModuleSoundPlayer::ModuleSoundPlayer(const QString& moduleFile) : library_(moduleFile) {}

// The player goes first; the module is never unloaded, as its code may still
// be on a Qt thread's stack.
ModuleSoundPlayer::~ModuleSoundPlayer() = default;

void ModuleSoundPlayer::prepare(const std::filesystem::path& wavFile) {
    if (PreparableSoundPlayer* loaded = player()) loaded->prepare(wavFile);
}

void ModuleSoundPlayer::play(const std::filesystem::path& wavFile) {
    if (PreparableSoundPlayer* loaded = player()) loaded->play(wavFile);
}

PreparableSoundPlayer* ModuleSoundPlayer::player() {
    if (player_ || tried_) return player_.get();
    tried_ = true;
    const auto make = reinterpret_cast<MakeSoundPlayer>(library_.resolve(kMakeSoundPlayerSymbol));
    if (!make) {
        qWarning("No sound: %s", qUtf8Printable(library_.errorString()));
        return nullptr;
    }
    player_.reset(make());
    return player_.get();
}

}  // namespace wubrik::host::pulse_sound

#pragma once

#include <QLibrary>
#include <QString>
#include <filesystem>
#include <memory>

#include "host/pulse_sound/sound_module.h"

namespace wubrik::host::pulse_sound {

// Plays through the player of the sound module, loaded when first needed:
// by prepare(), which the program calls once its window shows, or else by the
// first play(). Without the module every sound is silence, said once.
class ModuleSoundPlayer final : public PreparableSoundPlayer {
public:
    // moduleFile without the platform's suffix, which QLibrary adds.
    explicit ModuleSoundPlayer(const QString& moduleFile);
    ~ModuleSoundPlayer() override;
    ModuleSoundPlayer(const ModuleSoundPlayer&) = delete;
    ModuleSoundPlayer& operator=(const ModuleSoundPlayer&) = delete;

    void prepare(const std::filesystem::path& wavFile) override;
    void play(const std::filesystem::path& wavFile) override;

    // Whether the module is loaded and gave a player.
    bool loaded() const { return player_ != nullptr; }

private:
    PreparableSoundPlayer* player();

    QLibrary library_;
    bool tried_ = false;
    std::unique_ptr<PreparableSoundPlayer> player_;  // made by the module, which stays loaded
};

}  // namespace wubrik::host::pulse_sound

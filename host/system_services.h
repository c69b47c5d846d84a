#pragma once
// The plain services put together from a platform's parts: random numbers
// here, the rest from what the platform gives. Each runtime's composition
// root fills in the parts; none of them needs a class of its own.

#include <functional>
#include <optional>
#include <string>

#include "host/program_layout.h"
#include "host/random_source.h"
#include "host/services.h"
#include "host/sound_player.h"

namespace wubrik::host {

struct ServiceParts {
    SoundPlayer& sound;
    std::function<std::string()> timeOfDay;
    // Asked once, when first needed: the program does not move while it runs.
    std::function<ProgramFolders()> folders;
    // Must not return.
    std::function<void()> end;
};

class SystemServices final : public Services {
public:
    explicit SystemServices(ServiceParts parts);

    double random() override;
    void reseedRandom() override;
    std::string timeOfDay() const override;
    void playSound(const std::filesystem::path& wavFile) override;
    std::filesystem::path filesFolder() const override;
    std::filesystem::path recordFolder() const override;
    [[noreturn]] void end() override;

private:
    const ProgramFolders& folders() const;

    ServiceParts parts_;
    RandomSource random_;
    mutable std::optional<ProgramFolders> folders_;
};

}  // namespace wubrik::host

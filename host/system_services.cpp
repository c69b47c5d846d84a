/*
 * Hands each service on to the platform's part for it; only random numbers come from a source of
 * its own.
 */
#include "host/system_services.h"

#include <cstdlib>
#include <utility>

namespace wubrik::host {

SystemServices::SystemServices(ServiceParts parts) : parts_(std::move(parts)) {}

double SystemServices::random() {
    return random_.next();
}

void SystemServices::reseedRandom() {
    random_.reseed();
}

std::string SystemServices::timeOfDay() const {
    return parts_.timeOfDay();
}

void SystemServices::playSound(const std::filesystem::path& wavFile) {
    parts_.sound.play(wavFile);
}

// Both folder getters come through here, so whichever is called first fills the cache for the
// other. The getters are const, hence the mutable folders_.
const ProgramFolders& SystemServices::folders() const {
    if (!folders_) folders_ = parts_.folders();
    return *folders_;
}

std::filesystem::path SystemServices::filesFolder() const {
    return folders().files;
}

std::filesystem::path SystemServices::recordFolder() const {
    return folders().record;
}

void SystemServices::end() {
    parts_.end();
    // An end that came back would let the game run on past its own end.
    std::abort();
}

}  // namespace wubrik::host

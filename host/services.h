#pragma once
// The plain services the game needs beside its window: nothing here knows of
// forms, so each platform gives them as it likes (host/system_services.h puts
// them together from its parts).

#include <filesystem>
#include <string>

namespace wubrik::host {

class Services {
public:
    virtual ~Services() = default;

    // Uniform in [0, 1).
    virtual double random() = 0;
    virtual void reseedRandom() = 0;

    // The current local time in the system's time format.
    virtual std::string timeOfDay() const = 0;

    // Plays a WAV file without waiting; silent when the file is missing or
    // unplayable; a new sound cuts off one still playing.
    virtual void playSound(const std::filesystem::path& wavFile) = 0;

    // The folder of the program's own read-only files (fire.wav): the
    // program's folder when it is portable, its share/wubrik when installed.
    virtual std::filesystem::path filesFolder() const = 0;
    // The folder where the player's record (game.dat) is kept: the program's
    // folder when it is portable, the player's own data folder when installed.
    // It need not exist before the first save; empty when there is none.
    virtual std::filesystem::path recordFolder() const = 0;

    // Stops the program at once: nothing after it runs and nothing is saved.
    [[noreturn]] virtual void end() = 0;
};

}  // namespace wubrik::host

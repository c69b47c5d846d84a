/*
 * Opens and reopens the window, hands each timer's tick to its handler and builds the paths of the
 * game's files.
 */
#include "game/form1.h"

#include "game/form1_description.h"
#include "record/record_file.h"

namespace wubrik::game {

using namespace form1;

Form1::Form1(host::Forms& forms, host::Services& services) : forms_(forms), services_(services) {}

void Form1::show() {
    forms_.show(kForm1, *this);
}

void Form1::restart() {
    forms_.close();
    show();
}

void Form1::timerTick(host::TimerId timer) {
    if (timer == Timer2) {
        fallTick();
    } else if (timer == Timer3) {
        clockTick();
    } else if (timer == Timer4) {
        countdownTick();
    }
}

std::filesystem::path Form1::programFile(std::string_view name) const {
    return services_.filesFolder() / std::filesystem::path(name);
}

// An empty folder is returned as it is: joined with the file name it would give a relative path,
// resolved against the current directory.
std::filesystem::path Form1::recordFile() const {
    const std::filesystem::path folder = services_.recordFolder();
    return folder.empty() ? folder : folder / std::filesystem::path(record::kRecordFileName);
}

}  // namespace wubrik::game

#include "host/win/win_services.h"

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <system_error>

#include "host/wide_text/utf16.h"
#include "host/win/program_folder.h"

namespace wubrik::host::win {
namespace {

std::string timeOfDay() {
    wchar_t text[64] = {};
    const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text,
                                       static_cast<int>(std::size(text)));
    return length > 1 ? toUtf8(std::wstring_view(text, static_cast<std::size_t>(length - 1)))
                      : std::string();
}

host::ProgramFolders folders() {
    try {
        const std::filesystem::path folder = programFolder();
        return {folder, folder};
    } catch (const std::system_error&) {
        // Windows could not tell: the files beside the program are not found,
        // and there is nowhere to keep the record.
        return {};
    }
}

// At once, as the game asks: no DLL is told of the process ending, no window
// is closed, and the status is 0.
void endNow() {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);  // not reached: TerminateProcess does not return for itself
}

}  // namespace

host::ServiceParts serviceParts(host::SoundPlayer& sound) {
    return {.sound = sound, .timeOfDay = timeOfDay, .folders = folders, .end = endNow};
}

}  // namespace wubrik::host::win

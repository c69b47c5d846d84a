#include "host/win/program_folder.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace wubrik::host::win {
namespace {

// The longest path Windows can give back, and so where growing stops.
constexpr std::size_t kLongestPathChars = 32'768;

[[noreturn]] void throwLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

}  // namespace

std::filesystem::path programFile(std::size_t firstGuessChars) {
    std::wstring name(std::clamp<std::size_t>(firstGuessChars, 1, kLongestPathChars), L'\0');
    for (;;) {
        const DWORD capacity = static_cast<DWORD>(name.size());
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), capacity);
        if (length == 0) throwLastError("GetModuleFileNameW");
        // A cut name fills the buffer exactly; a whole one leaves room for its NUL.
        if (length < capacity) {
            name.resize(length);
            return std::filesystem::path(std::move(name));
        }
        if (name.size() >= kLongestPathChars) throwLastError("GetModuleFileNameW");
        name.resize(std::min(name.size() * 2, kLongestPathChars));
    }
}

std::filesystem::path programFolder() {
    return programFile().parent_path();
}

}  // namespace wubrik::host::win

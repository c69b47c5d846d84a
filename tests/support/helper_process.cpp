/*
 * Starts a sibling program without waiting for it, using CreateProcessW on Windows and posix_spawn
 * elsewhere. The constructor leaves a process handle or id in handle_, which wait() turns into an
 * exit status and the destructor uses to stop a child nobody waited for. waitForFile() is
 * separate: it polls the disk, so a test can tell how far a running child has got before going on.
 */
#include "tests/support/helper_process.h"

#include <stdexcept>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace wubrik::testing {
namespace {

std::filesystem::path besideThisProgram(const std::string& program) {
#ifdef _WIN32
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    // The returned length leaves out the terminating null, so this trims the buffer to the path
    // alone.
    self.resize(length);
    return std::filesystem::path(self).parent_path() / (program + ".exe");
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / program;
#endif
}

#ifdef _WIN32
// Quoted as the C runtime splits a command line: backslashes count only
// before a quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes before a quote is doubled, plus one to escape the quote: one
        // backslash and a quote become three and a quote. Before any other character the run stays
        // as it is.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}
#endif

}  // namespace

HelperProcess::HelperProcess(const std::string& program,
                             const std::vector<std::string>& arguments) {
    const std::filesystem::path path = besideThisProgram(program);
#ifdef _WIN32
    std::wstring commandLine = quoted(path.wstring());
    for (const std::string& argument : arguments) {
        commandLine +=
            L" " +
            quoted(
                std::filesystem::path(std::u8string(argument.begin(), argument.end())).wstring());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "CreateProcessW");
    }
    CloseHandle(process.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
#else
    std::vector<std::string> words{path.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not grow or be changed from here until
    // the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno.
    if (const int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)) {
        throw std::system_error(error, std::generic_category(), "posix_spawn");
    }
    handle_ = pid;
#endif
}

HelperProcess::~HelperProcess() {
    if (!ended_) {
#ifdef _WIN32
        TerminateProcess(reinterpret_cast<HANDLE>(handle_), 1);
#else
        kill(static_cast<pid_t>(handle_), SIGKILL);
#endif
        // Collects the killed child, so that no zombie process is left behind.
        wait();
    }
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
#endif
}

int HelperProcess::wait() {
    // Set first, so the destructor won't signal an id that the system may have given to another
    // process once this one is collected.
    ended_ = true;
#ifdef _WIN32
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    return static_cast<int>(status);
#else
    int status = 0;
    while (waitpid(static_cast<pid_t>(handle_), &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports as a shell would: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    std::error_code ignored;
    // With an error code, a failed lookup counts as not there yet instead of throwing.
    while (!std::filesystem::exists(file, ignored)) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace wubrik::testing

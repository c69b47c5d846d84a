/*
 * Lets a test run work against a file system of a chosen size by forking a child that mounts a
 * tmpfs in a mount namespace of its own. The child enters the namespace, mounts, runs the work and
 * sends back its text, or the reason it could not mount, through a pipe. Its exit status tells the
 * two apart, and an end of another kind counts as a death.
 */
#include "tests/robustness/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "tests/robustness/child_report.h"

namespace wubrik::testing {
namespace {

// Exit statuses of the child, apart from the report it writes.
constexpr int kRan = 0;
constexpr int kNotPossible = 3;

bool writeProcFile(const char* path, std::string_view text) {
    std::ofstream out(path);
    out << text;
    // The stream buffers the text, so a mapping the kernel refuses shows at the flush, not at the
    // insertion.
    return static_cast<bool>(out.flush());
}

// Without root a user namespace comes first; mapping this user to its root
// lets the files it makes have an owner.
std::optional<std::string> enterOwnMountNamespace() {
    // Read before unshare: inside a new user namespace the ids are unmapped and would come back as
    // the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    const int flags = uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (unshare(flags) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (uid != 0) {
        // The order matters: without privileges the kernel refuses gid_map until setgroups is
        // denied. User 1000 writes "0 1000 1", one id, root inside and 1000 outside.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::string("cannot map the user into its namespace");
        }
    }
    // Mounts are often shared with the parent namespace: made private first,
    // nothing mounted here shows outside.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("making mounts private: ") + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> mountSmallFileSystem(const std::filesystem::path& mountPoint,
                                                std::size_t bytes) {
    if (const std::optional<std::string> why = enterOwnMountNamespace()) return why;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return std::string("mounting a tmpfs: ") + std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace

ChildReport runOnSmallFileSystem(const std::filesystem::path& mountPoint, std::size_t bytes,
                                 const std::function<std::string()>& work) {
    int channel[2];
    if (pipe(channel) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    const pid_t child = fork();
    if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        close(channel[0]);
        if (const std::optional<std::string> why = mountSmallFileSystem(mountPoint, bytes)) {
            writeAll(channel[1], *why);
            _exit(kNotPossible);
        }
        writeAll(channel[1], work());
        // _exit skips the exit handlers and static destructors, which belong to the parent's copy
        // of the test program.
        _exit(kRan);
    }
    // While the parent held a write end open, the pipe would never reach its end.
    close(channel[1]);
    ChildReport report;
    // Read before waiting: a child whose text overfills the pipe blocks in its write until someone
    // reads.
    report.text = readAll(channel[0]);
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRan) {
        report.outcome = ChildReport::Outcome::kRan;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kNotPossible) {
        report.outcome = ChildReport::Outcome::kNotPossible;
    } else {
        // The outcome keeps its default, kDied. A child ended by SIGKILL gives "wait status 9
        // after: " and whatever it had written.
        report.text = "wait status " + std::to_string(status) + " after: " + report.text;
    }
    return report;
}

}  // namespace wubrik::testing

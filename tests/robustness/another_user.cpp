/*
 * Forks a child that gives up root, runs the work and sends its text back through a pipe; the
 * parent reads that to the end, then reaps the child.
 */
#include "tests/robustness/another_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "tests/robustness/child_report.h"

namespace wubrik::testing {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::string asAnotherUser(const std::filesystem::path& folder,
                          const std::function<std::string()>& work) {
    if (::geteuid() != 0) return work();
    int channel[2];
    if (::pipe(channel) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        ::close(channel[0]);
        // chown and setgroups need root, and setgid must precede setuid, after which the groups
        // can no longer be changed.
        if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            writeAll(channel[1], "could not become nobody");
            ::_exit(1);
        }
        writeAll(channel[1], work());
        ::_exit(0);
    }
    ::close(channel[1]);
    // Reading comes before waiting: a child whose text overfills the pipe blocks until someone
    // reads, so it would never exit.
    std::string text = readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that could not switch exits with 1, which shows here as status 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        text = "wait status " + std::to_string(status) + " after: " + text;
    }
    return text;
}

}  // namespace wubrik::testing

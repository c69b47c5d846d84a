// Reading a file and following links through the POSIX calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "record/file_access.h"
#include "record/file_descriptor.h"

namespace wubrik::record::detail {
namespace {

// As many as Linux itself follows in one path.
constexpr int kMaxLinksFollowed = 40;

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

FileStart failedRead() {
    return {FileStart::Outcome::kFailed, {}, lastError()};
}

}  // namespace

FileStart readFileStart(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer,
    // and is then turned away as no regular file.
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!in.isOpen()) {
        if (errno == ENOENT) return {};
        return failedRead();
    }
    struct stat status {};
    if (::fstat(in.get(), &status) != 0) return failedRead();
    if (!S_ISREG(status.st_mode)) return {FileStart::Outcome::kNotARegularFile, {}, {}};
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t read = ::read(in.get(), bytes.data() + got, maxBytes - got);
        if (read < 0) {
            if (errno == EINTR) continue;
            return failedRead();
        }
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return {FileStart::Outcome::kRead, std::move(bytes), {}};
}

std::optional<SaveFailure> resolveLinks(const std::filesystem::path& file,
                                        std::filesystem::path& target) {
    std::filesystem::path current = file;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) return SaveFailure{SaveStep::kReadRecord, current, lastError()};
            target = current;  // a first save, or a link to a file yet to be made
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = current;
            return std::nullopt;
        }
        // A link's size is its target's length; one that grows meanwhile is
        // read again.
        std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
        ssize_t length = 0;
        while ((length = ::readlink(current.c_str(), link.data(), link.size())) >=
               static_cast<ssize_t>(link.size())) {
            link.resize(link.size() * 2);
        }
        if (length < 0) return SaveFailure{SaveStep::kFollowLink, current, lastError()};
        link.resize(static_cast<std::size_t>(length));
        // A relative link is relative to the folder that holds it. Left for
        // the system to resolve: ".." after a linked folder is not lexical.
        current = current.parent_path() / link;
    }
    return SaveFailure{SaveStep::kFollowLink, file,
                       std::make_error_code(std::errc::too_many_symbolic_link_levels)};
}

}  // namespace wubrik::record::detail

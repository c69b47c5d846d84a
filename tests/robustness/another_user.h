#pragma once
// A player who is not the record's owner, made without another account: as
// root, a child process that gives its folder to nobody (65534) and becomes
// nobody; as anyone else, that user already, in this process.

#include <filesystem>
#include <functional>
#include <string>

namespace wubrik::testing {

// Runs work as a user who may not read what this one made private, with folder
// given to that user; its text. work must not use GoogleTest's checks, which
// would fail in a child unseen: it reports in the text it returns.
std::string asAnotherUser(const std::filesystem::path& folder,
                          const std::function<std::string()>& work);

}  // namespace wubrik::testing

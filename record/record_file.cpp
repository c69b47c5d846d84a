#include "record/record_file.h"

#include <new>
#include <system_error>
#include <variant>

#include "record/codepage936.h"
#include "record/file_access.h"
#include "record/record_line.h"
#include "record/record_lock.h"
#include "record/replace_file.h"
#include "record/save_hooks.h"

namespace wubrik::record {
namespace {

using detail::FileStart;

// Only the start of a file that grew by hand or by damage: a first line past
// the cap keeps its score and loses the end of its name. Cut where a character
// ends, so that the kept name does not end in half of one; this only drops a
// byte that the cap split off its partner.
std::optional<StoredRecord> parseStart(std::string_view start) {
    if (start.size() == kMaxRecordLineBytes) start = start.substr(0, wholeCp936CharsLength(start));
    return parseRecordLine(start);
}

// Under the lock: the record as it is on disk now. A record that cannot be read
// may be better than ours, and is kept; an empty or damaged one holds no score.
std::optional<SaveFailure> replaceIfBetter(const std::filesystem::path& target, std::int16_t score,
                                           std::string_view player, const SaveHooks& hooks) {
    const FileStart onDisk = detail::readFileStart(target, kMaxRecordLineBytes);
    switch (onDisk.outcome) {
        case FileStart::Outcome::kMissing:
            break;
        case FileStart::Outcome::kNotARegularFile:
            return SaveFailure{SaveStep::kNotARegularFile, target, {}};
        case FileStart::Outcome::kFailed:
            return SaveFailure{SaveStep::kReadRecord, target, onDisk.error};
        case FileStart::Outcome::kRead:
            if (const auto stored = parseStart(onDisk.bytes); stored && stored->score >= score) {
                return std::nullopt;
            }
            break;
    }
    return replaceFileContents(target, formatRecordLine(score, player), hooks);
}

std::optional<SaveFailure> saveOrFail(const std::filesystem::path& file, std::int16_t score,
                                      std::string_view player, const SaveHooks& hooks) {
    if (auto failure = makeFolders(file.parent_path())) return failure;
    // The lock, the temporary file and the rename all go beside the file that
    // holds the record, so that the link stays and points to the new record.
    std::filesystem::path target;
    if (auto failure = detail::resolveLinks(file, target)) return failure;
    auto lock = RecordLock::take(lockFileFor(target), hooks.lockWait);
    if (auto* failure = std::get_if<SaveFailure>(&lock)) return *failure;
    return replaceIfBetter(target, score, player, hooks);
}

}  // namespace

std::optional<StoredRecord> readRecord(const std::filesystem::path& file) {
    try {
        const FileStart start = detail::readFileStart(file, kMaxRecordLineBytes);
        if (start.outcome != FileStart::Outcome::kRead) return std::nullopt;
        return parseStart(start.bytes);
    } catch (...) {
        // Out of memory or the like: the caller keeps what it has, as for a
        // damaged file.
        return std::nullopt;
    }
}

std::optional<SaveFailure> saveRecordIfBetter(const std::filesystem::path& file, std::int16_t score,
                                              std::string_view player) {
    return saveRecordIfBetter(file, score, player, SaveHooks{});
}

std::optional<SaveFailure> saveRecordIfBetter(const std::filesystem::path& file, std::int16_t score,
                                              std::string_view player, const SaveHooks& hooks) {
    try {
        return saveOrFail(file, score, player, hooks);
    } catch (const std::bad_alloc&) {
        return SaveFailure{SaveStep::kSave, file,
                           std::make_error_code(std::errc::not_enough_memory)};
    } catch (const std::system_error& error) {
        return SaveFailure{SaveStep::kSave, file, error.code()};
    } catch (...) {
        return SaveFailure{SaveStep::kSave, file, {}};
    }
}

}  // namespace wubrik::record

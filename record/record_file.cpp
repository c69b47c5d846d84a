#include "record/record_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "record/codepage936.h"
#include "record/record_line.h"
#include "record/replace_file.h"

namespace wubrik::record {
namespace {

// Only the start of a file that grew by hand or by damage: a first line past
// the cap keeps its score and loses the end of its name.
std::string readStart(const std::filesystem::path& file) {
    // A named pipe or a device there would hold the start-up forever.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string start(kMaxRecordLineBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    // Cut where a character ends, so that the kept name does not end in half
    // of one; this only drops a byte that the cap split off its partner.
    if (start.size() == kMaxRecordLineBytes) start.resize(wholeCp936CharsLength(start));
    return start;
}

}  // namespace

std::optional<StoredRecord> readRecord(const std::filesystem::path& file) {
    try {
        return parseRecordLine(readStart(file));
    } catch (...) {
        // Out of memory or the like: the caller keeps what it has, as for a
        // damaged file.
        return std::nullopt;
    }
}

std::optional<std::string> writeRecord(const std::filesystem::path& file, std::int16_t score,
                                       std::string_view player) {
    try {
        if (auto failure = makeFolders(file.parent_path())) return failure;
        return replaceFileContents(file, formatRecordLine(score, player));
    } catch (const std::exception& error) {
        return std::string("cannot write the record: ") + error.what();
    } catch (...) {
        return std::string("cannot write the record");
    }
}

}  // namespace wubrik::record

// The record between the browser and a desktop copy of the game: the page's
// upload hands a file's bytes here, and they become the record as they are,
// byte for byte, when they are one. A download needs nothing of the program.

#include <emscripten/emscripten.h>

#include <filesystem>
#include <string_view>

#include "record/record_line.h"
#include "record/replace_file.h"

namespace {

enum class Import : int { Stored = 0, NotARecord = 1, NotStored = 2 };

Import importRecord(const std::filesystem::path& record, std::string_view bytes) {
    if (bytes.size() > wubrik::record::kMaxRecordLineBytes) return Import::NotARecord;
    if (!wubrik::record::parseRecordLine(bytes)) return Import::NotARecord;
    if (wubrik::record::replaceFileContents(record, bytes)) return Import::NotStored;
    return Import::Stored;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int wubrik_web_import_record(const char* record, const char* bytes,
                                                             int size) {
    if (size < 0) return static_cast<int>(Import::NotARecord);
    return static_cast<int>(
        importRecord(record, std::string_view(bytes, static_cast<std::size_t>(size))));
}

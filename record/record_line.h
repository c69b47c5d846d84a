#pragma once
// The record line as bytes, with no I/O: the heart of the file format.

#include <optional>
#include <string>
#include <string_view>

#include "record/record_file.h"

namespace wubrik::record {

// Accepts the line with CR LF, LF or no line end. Nothing for a damaged line.
std::optional<StoredRecord> parseRecordLine(std::string_view cp936Bytes);

// The whole file's bytes: score, comma, the name in double quotes, CR LF.
std::string formatRecordLine(std::int16_t score, std::string_view playerUtf8);

}  // namespace wubrik::record

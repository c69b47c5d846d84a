#pragma once
// The record line as bytes, with no I/O: the heart of the file format.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "record/record_file.h"

namespace wubrik::record {

// A record line is a score and a typed name, a few dozen bytes. The reader
// takes in only this much of a file, however large it has grown, and the
// writer cuts a longer name so that every line it writes is read back whole.
inline constexpr std::size_t kMaxRecordLineBytes = 64 * 1024;

// Accepts the line with CR LF, LF or no line end. Nothing for a damaged line.
std::optional<StoredRecord> parseRecordLine(std::string_view cp936Bytes);

// The whole file's bytes: score, comma, the name in double quotes, CR LF; at
// most kMaxRecordLineBytes, the name cut where a character ends if need be.
std::string formatRecordLine(std::int16_t score, std::string_view playerUtf8);

}  // namespace wubrik::record

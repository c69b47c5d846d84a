#pragma once
// The record line as bytes, with no I/O: the heart of the file format.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wubrik::record {

// What a record line gave. A line with a score but no name gives no name.
struct StoredRecord {
    std::int16_t score = 0;
    std::optional<std::string> player;
    bool operator==(const StoredRecord&) const = default;
};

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

// Hands one record between the Linux and the Windows build: the Linux side
// writes it, the Windows side reads it and writes it back, and each checks the
// other's file byte for byte, so both builds must agree on the whole format.
// The browser's tests hand records between the page and the Linux build the
// same way.
//
//   record_exchange write FILE       writes the exchange record
//   record_exchange check FILE...    each FILE holds exactly the exchange record
//   record_exchange copy FROM TO     checks what FROM reads as, writes it to TO
//   record_exchange expect FILE SCORE NAME
//                                    FILE reads as SCORE held by NAME (UTF-8),
//                                    in exactly the bytes this build writes

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "record/record_file.h"
#include "record/record_line.h"

namespace {

using wubrik::record::StoredRecord;

// Chinese in two bytes each, the euro sign in one (0x80), and the quote and
// comma the line is built from.
constexpr std::int16_t kScore = 32767;
constexpr std::string_view kPlayer =
    "\xE5\xBC\xA0\xE4\xB8\x89 \"Ann\", \xE2\x82\xAC"
    "5";  // 张三 "Ann", €5

std::string hex(std::string_view bytes) {
    std::string out;
    char pair[4];
    for (char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool readsAs(const char* file, std::int16_t score, std::string_view player) {
    const std::optional<StoredRecord> record = wubrik::record::readRecord(file);
    if (record == StoredRecord{score, std::string(player)}) return true;
    std::fprintf(stderr, "%s: read as ", file);
    if (!record) {
        std::fprintf(stderr, "no record\n");
    } else {
        std::fprintf(stderr, "score %d, name %s\n", record->score,
                     record->player ? hex(*record->player).c_str() : "(none)");
    }
    std::fprintf(stderr, "  expected score %d, name %s\n", score, hex(player).c_str());
    return false;
}

bool holdsBytesOf(const char* file, std::int16_t score, std::string_view player) {
    const std::string expected = wubrik::record::formatRecordLine(score, player);
    const std::string actual = bytesOf(file);
    if (actual == expected) return true;
    std::fprintf(stderr, "%s: bytes %s\n  expected %s\n", file, hex(actual).c_str(),
                 hex(expected).c_str());
    return false;
}

std::optional<std::int16_t> scoreOf(std::string_view text) {
    std::int16_t score = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), score);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return score;
}

// Always a new file: a record left by an earlier run would make an equal score
// save nothing, and prove nothing.
bool write(const char* file, std::int16_t score, std::string_view player) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const auto failure = wubrik::record::saveRecordIfBetter(file, score, player);
    if (failure) std::fprintf(stderr, "%s\n", wubrik::record::describe(*failure).c_str());
    return !failure;
}

int usage() {
    std::fprintf(stderr,
                 "usage: record_exchange write FILE | check FILE... | copy FROM TO"
                 " | expect FILE SCORE NAME\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) return usage();
    const std::string_view command = argv[1];
    if (command == "write" && argc == 3) return write(argv[2], kScore, kPlayer) ? 0 : 1;
    if (command == "check") {
        bool all = true;
        for (int i = 2; i < argc; ++i) {
            all =
                holdsBytesOf(argv[i], kScore, kPlayer) && readsAs(argv[i], kScore, kPlayer) && all;
        }
        return all ? 0 : 1;
    }
    if (command == "copy" && argc == 4) {
        if (!readsAs(argv[2], kScore, kPlayer)) return 1;
        const std::optional<StoredRecord> record = wubrik::record::readRecord(argv[2]);
        return write(argv[3], record->score, record->player.value_or("")) ? 0 : 1;
    }
    if (command == "expect" && argc == 5) {
        const std::optional<std::int16_t> score = scoreOf(argv[3]);
        if (!score) return usage();
        return holdsBytesOf(argv[2], *score, argv[4]) && readsAs(argv[2], *score, argv[4]) ? 0 : 1;
    }
    return usage();
}

// Reading a file and following links through the wide Windows calls.

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <limits>
#include <string>

#include "record/file_access.h"
#include "record/file_handle_win.h"

namespace wubrik::record::detail {
namespace {

bool isMissing(const std::error_code& error) {
    return error.value() == ERROR_FILE_NOT_FOUND || error.value() == ERROR_PATH_NOT_FOUND;
}

FileStart failedRead(const std::error_code& error) {
    if (isMissing(error)) return {};
    return {FileStart::Outcome::kFailed, {}, error};
}

// The path Windows opened once it followed every link, without the "\\?\"
// in front that it adds; nothing when it cannot tell.
std::optional<std::wstring> finalPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLocal = L"\\\\?\\";
    if (path.starts_with(kUnc)) return L"\\\\" + path.substr(kUnc.size());
    if (path.starts_with(kLocal)) return path.substr(kLocal.size());
    return path;
}

bool samePathText(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(
        a, b, [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

FileStart readFileStart(const std::filesystem::path& file, std::size_t maxBytes) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failedRead(lastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileStart::Outcome::kNotARegularFile, {}, {}};
    }
    // Shared for deleting too: another copy may rename a new record over it.
    FileHandle in(CreateFileW(file.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.isOpen()) return failedRead(lastError());
    if (GetFileType(in.get()) != FILE_TYPE_DISK) {
        return {FileStart::Outcome::kNotARegularFile, {}, {}};
    }
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(maxBytes - got, std::numeric_limits<DWORD>::max()));
        DWORD read = 0;
        if (!ReadFile(in.get(), bytes.data() + got, chunk, &read, nullptr)) {
            return {FileStart::Outcome::kFailed, {}, lastError()};
        }
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
    return {FileStart::Outcome::kRead, std::move(bytes), {}};
}

std::optional<SaveFailure> resolveLinks(const std::filesystem::path& file,
                                        std::filesystem::path& target) {
    target = file;
    // Windows follows the links when it opens the file, and says where it
    // ended. A record yet to be made has nowhere to end: it is made as named.
    FileHandle opened(CreateFileW(file.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened.isOpen()) return std::nullopt;
    const std::optional<std::wstring> final = finalPathOf(opened.get());
    if (!final) return SaveFailure{SaveStep::kFollowLink, file, lastError()};
    // Kept as named when no link was on the way, so the player reads the
    // path as given.
    if (!samePathText(*final, std::filesystem::absolute(file).wstring())) target = *final;
    return std::nullopt;
}

}  // namespace wubrik::record::detail

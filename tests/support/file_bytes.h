#pragma once
// A file's bytes as they are on disk, without text-mode translation.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace wubrik::testing {

inline std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void putBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wubrik::testing

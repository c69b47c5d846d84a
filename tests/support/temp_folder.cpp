/*
 * Claims a randomly named folder under the system's temp directory and deletes it on destruction.
 */
#include "tests/support/temp_folder.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace wubrik::testing {

TempFolder::TempFolder() {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            std::filesystem::temp_directory_path() / ("wubrik-test-" + std::to_string(entropy()));
        // False means the folder already exists, so another number is tried and no existing folder
        // is adopted.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not make a temporary folder");
}

TempFolder::~TempFolder() {
    // Keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace wubrik::testing

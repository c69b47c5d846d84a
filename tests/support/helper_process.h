#pragma once
// Another program of the tests, started beside the test program and run at the
// same time: what a second copy of the game does, in a process of its own.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace wubrik::testing {

class HelperProcess {
public:
    // Starts the program named (without ".exe") in the test program's own
    // folder, with arguments.
    HelperProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Kills it if it still runs.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits for it to end; its exit status.
    int wait();

private:
    std::intptr_t handle_;  // a process id, or a Windows process HANDLE
    bool ended_ = false;
};

// Waits until file exists, as the helper's word that it got somewhere; false
// when timeout passes first.
bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout);

}  // namespace wubrik::testing

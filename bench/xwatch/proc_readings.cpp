/*
 * Takes readings from a process's files under /proc. Nothing is kept between calls and the files
 * are opened anew each time, so a rate comes from two readings and the time between them.
 * Per-thread figures are summed by walking the task folder; whole-process figures are found by
 * matching the start of a line. printMemory puts several such readings into one line of output.
 */
#include "bench/xwatch/proc_readings.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace wubrik::bench::xwatch {

// The two totals come from different places: ns is the sum over the threads listed at the moment
// of the call, ticks is read once from the stat of the whole process.
CpuTime cpuTime(pid_t pid) {
    CpuTime total;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            std::uint64_t ran = 0;
            if (schedstat >> ran) total.ns += ran;
        }
        closedir(dir);
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // The text was cut at the last parenthesis because a command name may itself hold spaces or
    // parentheses; field 1 here is the state letter.
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12 || i == 13) total.ticks += std::stoull(field);
    }
    return total;
}

// The colon is part of the match, so a key fits only a whole field name. atol skips the blanks and
// stops at the unit: "VmRSS:   5120 kB" gives 5120.
long statusKb(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(wanted, 0) == 0) return std::atol(line.c_str() + wanted.size());
    }
    return -1;
}

// Gives 0 when no line matches, unlike statusKb's -1, so that sums of keys stay meaningful. The
// colon keeps "Pss" from also taking in lines such as "Pss_Anon:".
long rollupKb(pid_t pid, const char* key) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    long total = 0;
    while (std::getline(rollup, line)) {
        if (line.rfind(wanted, 0) == 0) total += std::atol(line.c_str() + wanted.size());
    }
    return total;
}

// Does nothing when the variable is unset or empty. The label and the pid make the name, such as
// play-1234.smaps, so the same label used twice for one process overwrites the first copy.
void keepSmaps(pid_t pid, const char* what) {
    const char* folder = std::getenv("WUBRIK_BENCH_SMAPS");
    if (!folder || !*folder) return;
    std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream to(std::string(folder) + "/" + what + "-" + std::to_string(pid) + ".smaps");
    to << from.rdbuf();
}

long wakeups(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream status(tasks + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                // Matching at the start of the line leaves out the nonvoluntary count, whose name
                // contains this one; 24 is the length of the prefix.
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    total += std::atol(line.c_str() + 24);
            }
        }
        closedir(dir);
    }
    return total;
}

void printMemory(pid_t pid, const char* state) {
    std::printf(
        "{\"what\": \"memory\", \"state\": \"%s\", \"vm_hwm_kb\": %ld, \"vm_rss_kb\": %ld, "
        "\"pss_kb\": %ld, \"private_kb\": %ld, \"threads\": %ld}\n",
        state, statusKb(pid, "VmHWM"), statusKb(pid, "VmRSS"), rollupKb(pid, "Pss"),
        rollupKb(pid, "Private_Clean") + rollupKb(pid, "Private_Dirty"), statusKb(pid, "Threads"));
    std::fflush(stdout);
}

}  // namespace wubrik::bench::xwatch

#pragma once
// Peak resident memory of the process around a piece of work, from /proc (Linux).
#include <fstream>
#include <string>

namespace BenchMemory {

// The peak resident set in kilobytes; -1 where the system does not say.
inline long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Sets the peak back to the present resident set, and returns that.
inline long resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakKb();
}

} // namespace BenchMemory

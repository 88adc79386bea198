#include "storage/core/HardwareThreads.h"

#include <thread>

namespace Qorva {

namespace {
unsigned detectHardwareThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n > 16 ? 16 : n;
}
} // namespace

unsigned hardwareThreadCount = detectHardwareThreads();

} // namespace Qorva

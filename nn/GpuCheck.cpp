#include "nn/GpuCheck.h"

#include "nn/FrameworkApi.h"

#include <algorithm>

namespace Qorva::NN {

namespace {

// The platform's adapters: none that the runtime could use here.
std::vector<GpuAdapter> platformAdapters() { return {}; }

} // namespace

std::int64_t bytesToGB(std::int64_t bytes) { return (bytes + (std::int64_t(1) << 29)) / (std::int64_t(1) << 30); }

const char* adapterFlagsText(std::uint32_t flags)
{
    switch (flags) {
    case 0: return "[None]";
    case 1: return "[Remote]";
    case 2: return "[Software]";
    case 3: return "[Remote,Software]";
    default: return "*unexpected*";
    }
}

bool checkAdapters(const std::vector<GpuAdapter>& adapters, const std::function<bool(const GpuAdapter&)>& canCreateDevice)
{
    bool passed = false;
    const std::size_t examined = std::min<std::size_t>(adapters.size(), MaxAdapters);
    for (std::size_t i = 0; i < examined; ++i) {
        const GpuAdapter& adapter = adapters[i];
        const int index = static_cast<int>(i);
        if (!adapter.descriptionRead) {
            nnlog(4, "DXGI GetDesc1 failed for adapter #{:d}, hr = {}\n", index, adapter.descriptionResult);
            continue;
        }
        const std::int64_t gigabytes = bytesToGB(static_cast<std::int64_t>(adapter.dedicatedVideoMemory));
        nnlog(1, "Check #{:d} {:s} [{:d} GB] flags: {:s}\n", index, adapter.description, gigabytes,
              adapterFlagsText(adapter.flags));
        if ((adapter.flags & 2) != 0 || gigabytes < VramLimitGB)
            continue;
        if (canCreateDevice(adapter)) {
            nnlog(1, "DX12 check passed: #{:d} {:s} [{:d} GB]\n", index, adapter.description, gigabytes);
            passed = true;
        } else {
            nnlog(1, "DX12 check FAILED: #{:d} {:s} [{:d} GB]\n", index, adapter.description, gigabytes);
        }
    }
    if (passed)
        nnlog(1, "GPU: supported\n");
    else
        nnlog(1, "GPU: unsupported\n");
    return !passed;
}

bool checkDirectX12()
{
    nnlog(1, "check GPU(s)...\n");
    return checkAdapters(platformAdapters(), [](const GpuAdapter&) { return false; });
}

std::pair<std::uint64_t, std::uint64_t> adapterMemory()
{
    static const std::pair<std::uint64_t, std::uint64_t> memory = [] {
        const std::vector<GpuAdapter> adapters = platformAdapters();
        if (adapters.empty())
            return std::pair<std::uint64_t, std::uint64_t>{0, 0};
        return std::pair{adapters.front().dedicatedVideoMemory, adapters.front().sharedSystemMemory};
    }();
    return memory;
}

} // namespace Qorva::NN

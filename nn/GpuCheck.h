#pragma once
// Whether a graphics card may run the networks at all, and how much video memory it has.
//
// The adapters come from the platform's graphics interface. This platform has none that the
// runtime can use (no Direct3D 12, no DirectML), so the list of adapters is empty: the check
// reports no suitable adapter and the memory query reports 0.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Qorva::NN {

// Adapters need this much dedicated video memory, in whole gigabytes as bytesToGB counts them.
inline constexpr int VramLimitGB = 3;
inline constexpr int MaxAdapters = 16;

struct GpuAdapter
{
    std::string description; // UTF-8
    std::uint64_t dedicatedVideoMemory = 0;
    std::uint64_t sharedSystemMemory = 0;
    std::uint32_t flags = 0; // 1 remote, 2 software
    bool descriptionRead = true;
    std::int32_t descriptionResult = 0; // the failure code when descriptionRead is false
};

// The nearest whole GiB, a half rounding up.
std::int64_t bytesToGB(std::int64_t bytes);
const char* adapterFlagsText(std::uint32_t flags);

// True when the GPU is unsupported: no adapter passed.
bool checkDirectX12();
// The walk over the adapters; canCreateDevice stands for creating a feature-level 12_0 device.
bool checkAdapters(const std::vector<GpuAdapter>& adapters, const std::function<bool(const GpuAdapter&)>& canCreateDevice);

// {dedicated video memory, shared system memory} of the first adapter; 0 when there is none.
std::pair<std::uint64_t, std::uint64_t> adapterMemory();

} // namespace Qorva::NN

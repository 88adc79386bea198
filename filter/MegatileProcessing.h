#pragma once

#include "filter/FltOption.h"
#include "processing/MegatileWalk.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Rect.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// Megatile drivers of the filter: a channel area is walked in megatiles of about Edge x Edge elements
// (processing/MegatileWalk.h); each is read with its border from every input channel into its own
// buffer, handed to processTile, and only the megatile itself is written to every output channel.

namespace Qorva::HushwrightFilterDetail {

using Rect = Qorva::Detail::RectT<int>;

// Megatile length for an axis of length n: n split into max(1, (n + Edge/2) / Edge) near-equal parts.
constexpr int megatileLength(int n, int edge)
{
    return DataStorage::megatileSplit(n, edge).size;
}

// A megatile buffer: n elements, zeroed in blocks on the pool (a first touch of fresh memory costs
// more than the zeros themselves and spreads over the cores with them).
template <typename T>
class MegatileBuffer
{
public:
    void assignZeros(std::size_t n)
    {
        elements.reset(new T[n]);
        constexpr std::size_t Block = std::size_t(1) << 16;
        DataStorage::JobsPool::parallelFor(
            0, unsigned((n + Block - 1) / Block),
            [&](unsigned a, unsigned b) {
                std::fill(elements.get() + std::size_t(a) * Block, elements.get() + std::min(n, std::size_t(b) * Block),
                          T(0));
            },
            1, Qorva::hardwareThreadCount);
    }
    T* data() { return elements.get(); }

private:
    std::unique_ptr<T[]> elements;
};

// Runs process(bordered, tile, inputBuffers, outputBuffers, progress) on the megatiles of rect inside
// the first input. The buffers are (tileW + 2 border) x (tileH + 2 border) elements, zero-filled once
// per run and reused without clearing; the inputs are read in order, the outputs written in order.
template <int Edge, typename T, std::size_t NIn, std::size_t NOut, class Process>
bool runChannelMegatiles(const std::array<const DataStorage::DataChannel*, NIn>& inputs,
                         const std::array<DataStorage::DataChannel*, NOut>& outputs, Rect rect, int border,
                         DataStorage::ProgressData* progress, Process tileProcess)
{
    struct Steps
    {
        const std::array<const DataStorage::DataChannel*, NIn>& inputs;
        const std::array<DataStorage::DataChannel*, NOut>& outputs;
        const int border;
        Process& tileProcess;
        std::array<MegatileBuffer<T>, NIn> in{};
        std::array<MegatileBuffer<T>, NOut> out{};

        void allocate(int tileW, int tileH)
        {
            const std::size_t n = std::size_t(tileW + 2 * border) * std::size_t(tileH + 2 * border);
            for (auto& b : in)
                b.assignZeros(n);
            for (auto& b : out)
                b.assignZeros(n);
        }
        bool read(const Rect& bordered, const Rect&)
        {
            for (std::size_t i = 0; i < NIn; ++i)
                DataStorage::readMegatile(*inputs[i], bordered, in[i].data());
            return true;
        }
        bool process(const Rect& bordered, const Rect& tile, DataStorage::ProgressData* progress)
        {
            return tileProcess(bordered, tile, in, out, progress);
        }
        void write(const Rect& bordered, const Rect& tile)
        {
            for (std::size_t i = 0; i < NOut; ++i)
                DataStorage::writeMegatile(*outputs[i], bordered, tile, out[i].data());
        }
    } steps{inputs, outputs, border, tileProcess};
    return DataStorage::walkMegatiles<Edge>(steps, rect, inputs[0]->bounds(), border, progress);
}

} // namespace Qorva::HushwrightFilterDetail

// The denoise driver: three inputs (source, first and second median) and one output channel.
template <typename T, int Edge>
class MegatileProcessing
{
public:
    using Rect = Qorva::Detail::RectT<int>;
    using ProgressData = Qorva::DataStorage::ProgressData;

    virtual bool processTile(bool luminance, const s_denoiseFilter& params, Rect bordered, const T* src, T* median1,
                             T* median2, Rect tile, T* out, ProgressData* progress) = 0;
    virtual ~MegatileProcessing() = default;

    bool run(Rect rect, ProgressData* progress)
    {
        using Qorva::DataStorage::DataChannel;
        return Qorva::HushwrightFilterDetail::runChannelMegatiles<Edge, T>(
            std::array<const DataChannel*, 3>{src, median1, median2}, std::array<DataChannel*, 1>{dst}, rect,
            border, progress, [this](const Rect& bordered, const Rect& tile, auto& in, auto& out, ProgressData* p) {
                return processTile(luminance, params, bordered, in[0].data(), in[1].data(), in[2].data(), tile,
                                   out[0].data(), p);
            });
    }

    bool luminance = false;
    s_denoiseFilter params;
    const Qorva::DataStorage::DataChannel* src = nullptr;
    const Qorva::DataStorage::DataChannel* median1 = nullptr;
    const Qorva::DataStorage::DataChannel* median2 = nullptr;
    Qorva::DataStorage::DataChannel* dst = nullptr;
    int border = 0;
};

namespace Qorva {

// The median driver: one input and two output channels.
template <typename T, int Edge>
class MegatileProcessing
{
public:
    using Rect = Qorva::Detail::RectT<int>;
    using ProgressData = Qorva::DataStorage::ProgressData;

    virtual bool processTile(Rect bordered, const T* src, Rect tile, T* out1, T* out2, ProgressData* progress) = 0;
    virtual ~MegatileProcessing() = default;

    bool run(Rect rect, ProgressData* progress)
    {
        using DataStorage::DataChannel;
        return HushwrightFilterDetail::runChannelMegatiles<Edge, T>(
            std::array<const DataChannel*, 1>{src}, std::array<DataChannel*, 2>{dst1, dst2}, rect, border, progress,
            [this](const Rect& bordered, const Rect& tile, auto& in, auto& out, ProgressData* p) {
                return processTile(bordered, in[0].data(), tile, out[0].data(), out[1].data(), p);
            });
    }

    const Qorva::DataStorage::DataChannel* src = nullptr;
    Qorva::DataStorage::DataChannel* dst1 = nullptr;
    Qorva::DataStorage::DataChannel* dst2 = nullptr;
    int border = 0;
};

} // namespace Qorva

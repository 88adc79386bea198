#pragma once

#include "filter/FltOption.h"
#include "storage/DataChannel.h"
#include "storage/ProgressData.h"
#include "storage/Rect.h"

#include <algorithm>
#include <vector>

// Megatile drivers: a channel area is cut into megatiles of about Edge x Edge elements; each is read
// with a border of neighbours into flat row-major buffers (row stride = bordered width), handed to
// processTile, and only the megatile itself is written back.

namespace Qorva::HushwrightFilterDetail {

using Rect = Qorva::Detail::RectT<int>;

// Megatile length for an axis of length n: n split into max(1, (n + Edge/2) / Edge) near-equal parts.
constexpr int megatileLength(int n, int edge)
{
    const int count = std::max(1, (n + edge / 2) / edge);
    return (n + count - 1) / count;
}

// The visiting order and the bookkeeping both drivers share. Driver gives
//   void readInputs(const Rect& bordered);
//   bool processMegatile(const Rect& bordered, const Rect& tile, ProgressData*);
//   void writeOutputs(const Rect& bordered, const Rect& tile);
//   void allocate(std::size_t elements);
template <int Edge, class Driver>
bool runMegatiles(Driver& d, Rect rect, int width, int height, int border,
                  Qorva::DataStorage::ProgressData* progress)
{
    rect.intersect(Rect{0, 0, width, height});
    if (rect.isEmpty())
        return true;
    const int tileW = megatileLength(rect.width(), Edge);
    const int tileH = megatileLength(rect.height(), Edge);
    Qorva::DataStorage::ProgressStage stage(progress);
    d.allocate(std::size_t(tileW + 2 * border) * std::size_t(tileH + 2 * border));
    const double area = double(rect.width()) * double(rect.height());
    for (int y0 = rect.y1; y0 < rect.y2; y0 += tileH) {
        for (int x0 = rect.x1; x0 < rect.x2; x0 += tileW) {
            Rect tile{x0, y0, x0 + tileW, y0 + tileH};
            tile.intersect(rect);
            Rect bordered{tile.x1 - border, tile.y1 - border, tile.x2 + border, tile.y2 + border};
            bordered.intersect(Rect{0, 0, width, height});
            if (progress)
                progress->setStageWeight(double(tile.width()) * double(tile.height()) / area);
            d.readInputs(bordered);
            if (progress && progress->isCancelled())
                return false;
            if (!d.processMegatile(bordered, tile, progress))
                return false;
            d.writeOutputs(bordered, tile);
            if (progress && progress->isCancelled())
                return false;
        }
    }
    return true;
}

template <typename T>
void readArea(const Qorva::DataStorage::DataChannel& ch, const Rect& bordered, std::vector<T>& buf)
{
    Qorva::DataStorage::getData(ch, bordered, buf.data(), unsigned(bordered.width() * sizeof(T)));
}

template <typename T>
void writeTile(Qorva::DataStorage::DataChannel& ch, const Rect& bordered, const Rect& tile, const std::vector<T>& buf)
{
    const std::size_t start = std::size_t(tile.y1 - bordered.y1) * bordered.width() + (tile.x1 - bordered.x1);
    Qorva::DataStorage::setData(ch, tile, buf.data() + start, unsigned(bordered.width() * sizeof(T)));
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
        return Qorva::HushwrightFilterDetail::runMegatiles<Edge>(*this, rect, src->width, src->height, border,
                                                                 progress);
    }

    bool luminance = false;
    s_denoiseFilter params;
    const Qorva::DataStorage::DataChannel* src = nullptr;
    const Qorva::DataStorage::DataChannel* median1 = nullptr;
    const Qorva::DataStorage::DataChannel* median2 = nullptr;
    Qorva::DataStorage::DataChannel* dst = nullptr;
    int border = 0;

    // Driver steps of the shared walk.
    void allocate(std::size_t n)
    {
        for (auto* b : {&bufSrc, &bufM1, &bufM2, &bufOut})
            b->assign(n, T(0));
    }
    void readInputs(const Rect& bordered)
    {
        Qorva::HushwrightFilterDetail::readArea(*src, bordered, bufSrc);
        Qorva::HushwrightFilterDetail::readArea(*median1, bordered, bufM1);
        Qorva::HushwrightFilterDetail::readArea(*median2, bordered, bufM2);
    }
    bool processMegatile(const Rect& bordered, const Rect& tile, ProgressData* progress)
    {
        return processTile(luminance, params, bordered, bufSrc.data(), bufM1.data(), bufM2.data(), tile,
                           bufOut.data(), progress);
    }
    void writeOutputs(const Rect& bordered, const Rect& tile)
    {
        Qorva::HushwrightFilterDetail::writeTile(*dst, bordered, tile, bufOut);
    }

private:
    std::vector<T> bufSrc, bufM1, bufM2, bufOut;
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
        return HushwrightFilterDetail::runMegatiles<Edge>(*this, rect, src->width, src->height, border, progress);
    }

    const Qorva::DataStorage::DataChannel* src = nullptr;
    Qorva::DataStorage::DataChannel* dst1 = nullptr;
    Qorva::DataStorage::DataChannel* dst2 = nullptr;
    int border = 0;

    // Driver steps of the shared walk.
    void allocate(std::size_t n)
    {
        for (auto* b : {&bufSrc, &bufOut1, &bufOut2})
            b->assign(n, T(0));
    }
    void readInputs(const Rect& bordered) { HushwrightFilterDetail::readArea(*src, bordered, bufSrc); }
    bool processMegatile(const Rect& bordered, const Rect& tile, ProgressData* progress)
    {
        return processTile(bordered, bufSrc.data(), tile, bufOut1.data(), bufOut2.data(), progress);
    }
    void writeOutputs(const Rect& bordered, const Rect& tile)
    {
        HushwrightFilterDetail::writeTile(*dst1, bordered, tile, bufOut1);
        HushwrightFilterDetail::writeTile(*dst2, bordered, tile, bufOut2);
    }

private:
    std::vector<T> bufSrc, bufOut1, bufOut2;
};

} // namespace Qorva

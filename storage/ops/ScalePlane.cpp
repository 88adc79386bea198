#include "storage/ops/ScalePlane.h"

#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/PixelTransfer_p.h"
#include "storage/ops/Scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::DataStorage {

using Transfer::elementAt;
using Transfer::inTile;
using Transfer::storeAt;
using Transfer::tileRect;

namespace {

// Readers only read: a cursor on a const channel is safe.
DataChannel* readOnly(const DataChannel& c)
{
    return const_cast<DataChannel*>(&c);
}

float clampUnit(float q)
{
    return q > 1.0f ? 1.0f : (q < 0.0f ? 0.0f : q);
}

template <typename T>
float premultiply(T v, float a)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return (float(v) / 255.0f) * a;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return (float(v) / 65535.0f) * a;
    else if constexpr (std::is_same_v<T, float>)
        return a * v;
    else
        return float(v) * a;
}

template <typename T>
T unpremultiply(float q)
{
    if constexpr (ElementTraits<T>::isInteger)
        return T(int(clampUnit(q) * float(ElementTraits<T>::unit) + 0.5f));
    else
        return T(clampUnit(q));
}



// Walks the tiles of rect; per tile: zeroAlpha(n) when the alpha tile is uniform 0, else each(part).
template <typename ZeroAlpha, typename Each>
void walkAlphaPass(AlphaPassCursors& c, const DataChannel& alpha, const RectT<int>& rect, ZeroAlpha zeroAlpha,
                   Each each)
{
    const Transfer::Tiles t = Transfer::tilesOf(rect);
    for (int ty = t.y0; ty < t.y1; ++ty) {
        for (int tx = t.x0; tx < t.x1; ++tx) {
            const RectT<int> part = RectT<int>::intersected(tileRect(tx, ty), rect);
            if (c.progress)
                c.progress->step();
            c.tile[0] = tx;
            c.tile[1] = ty;
            if (!part.isEmpty()) {
                c.alpha.moveTo(c.tile);
                const int n = alpha.tileIndex(tx, ty);
                float a = 1.0f;
                if (alpha.isTileUniform(n) && (alpha.tileValue(n, &a), a == 0.0f))
                    zeroAlpha(n);
                else
                    each(part);
            }
            if (c.progress && c.progress->isCancelled())
                return;
        }
    }
}

template <typename T>
void tMultiplyByAlpha(AlphaPassCursors& c, const RectT<int>& rect, const DataChannel& alpha, DataChannel& output)
{
    walkAlphaPass(
        c, alpha, rect, [&](int n) { output.fillTile(n, nullptr); },
        [&](const RectT<int>& part) {
            c.colour.moveTo(c.tile);
            c.output.moveTo(c.tile);
            for (int y = part.y1; y < part.y2; ++y)
                for (int x = part.x1; x < part.x2; ++x)
                    storeAt<float>(c.output.data(), x, y,
                                   premultiply(elementAt<T>(c.colour.data(), x, y), elementAt<float>(c.alpha.data(), x, y)));
        });
}

template <typename T>
void tDivideByAlpha(AlphaPassCursors& c, const RectT<int>& rect, const DataChannel& alpha)
{
    walkAlphaPass(
        c, alpha, rect, [](int) {},
        [&](const RectT<int>& part) {
            c.colour.moveTo(c.tile);
            c.output.moveTo(c.tile);
            for (int y = part.y1; y < part.y2; ++y)
                for (int x = part.x1; x < part.x2; ++x) {
                    const float a = elementAt<float>(c.alpha.data(), x, y);
                    if (std::fabs(a) <= 1e-6f)
                        continue;
                    storeAt<T>(c.output.data(), x, y, unpremultiply<T>(elementAt<float>(c.colour.data(), x, y) / a));
                }
        });
}

// Scales through scaleNearest with the part's weight; false when it fails or the call is cancelled.
bool scaledPart(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                ProgressData* progress, double weight)
{
    if (progress)
        progress->setStageWeight(weight);
    if (!scaleNearest(dst, src, dstRect, srcRect, progress))
        return false;
    return !(progress && progress->isCancelled());
}

} // namespace

void multiplyByAlpha(int elementType, const RectT<int>& rect, ProgressData* progress, const DataChannel& colour,
                     const DataChannel& alpha, DataChannel& output)
{
    if (!isStandardElementType(elementType))
        return;
    AlphaPassCursors cursors(progress, readOnly(colour), readOnly(alpha), &output);
    ProgressData::pushTileStage(progress, rect);
    dispatchElementType(elementType, [&](auto tag) {
        tMultiplyByAlpha<typename decltype(tag)::type>(cursors, rect, alpha, output);
    });
    if (progress)
        progress->popStage();
}

void divideByAlpha(int elementType, const RectT<int>& rect, ProgressData* progress, const DataChannel& premultiplied,
                   const DataChannel& alpha, DataChannel& output)
{
    if (!isStandardElementType(elementType))
        return;
    AlphaPassCursors cursors(progress, readOnly(premultiplied), readOnly(alpha), &output);
    ProgressData::pushTileStage(progress, rect);
    dispatchElementType(elementType, [&](auto tag) { tDivideByAlpha<typename decltype(tag)::type>(cursors, rect, alpha); });
    if (progress)
        progress->popStage();
}

bool scalePlane(PixelPlane& dst, const RectT<int>& dstRect, const PixelPlane& src, const RectT<int>& srcRect,
                bool alphaWeighted, ProgressData* progress)
{
    const RectT<int> srcClip = RectT<int>::intersected(srcRect, src.bounds());
    const RectT<int> dstClip = RectT<int>::intersected(dstRect, dst.bounds());
    if (srcRect.isEmpty() || srcClip.isEmpty() || dstRect.isEmpty() || dstClip.isEmpty())
        return true;
    if (&dst == &src && !RectT<int>::intersected(srcRect, dstRect).isEmpty())
        return false;
    if (!(src.pixelFormat(ColourChannelsMask) == dst.pixelFormat(ColourChannelsMask)))
        return false;
    unsigned set = src.channelMask(AllChannelsMask) & dst.channelMask(AllChannelsMask);
    if (set == 0)
        return false;

    constexpr unsigned alphaBit = 1u << ChannelAlpha;
    bool weighted = false;
    if (alphaWeighted && (set & alphaBit) && (set & ~alphaBit)) {
        set &= ~alphaBit;
        const DataChannel& srcAlpha = *src.channel(ChannelAlpha);
        unsigned char value[8] = {}, converted[8] = {};
        if (srcAlpha.isUniform(srcRect, value)) {
            DataChannel& dstAlpha = *dst.channelRW(ChannelAlpha);
            if (convertMemory(converted, value, dstAlpha.type, srcAlpha.type, 1))
                dstAlpha.fillRect(dstRect, converted);
        } else {
            weighted = true;
            // The colour passes need one standard element type on each side; without it they could
            // not run and the colour would be left unscaled.
            if (!isStandardElementType(src.channelType(0)) || !isStandardElementType(dst.channelType(0)))
                return false;
        }
    }

    ProgressStage stage(progress);
    int n = 0;
    for (ChannelMaskIterator it(set); !it.done(); ++it)
        ++n;
    if (!weighted) {
        for (ChannelMaskIterator it(set); !it.done(); ++it)
            if (!scaledPart(*dst.channelRW(*it), *src.channel(*it), dstRect, srcRect, progress, 1.0 / n))
                return false;
        return true;
    }

    const DataChannel& srcAlpha = *src.channel(ChannelAlpha);
    DataChannel alphaF(srcAlpha.size(), ElementFloat);
    DataChannel premultiplied(srcAlpha.size(), ElementFloat);
    const QSize dstSize = dst.channel(ChannelAlpha)->size();
    DataChannel scaledAlpha(dstSize, ElementFloat);
    DataChannel scaledPremultiplied(dstSize, ElementFloat);
    ProgressWeights weights;
    weights.set("alphaScale", 1);
    weights.set("colorMul", n);
    weights.set("colorScale", n);
    weights.set("colorDiv", n);

    copyRect(alphaF, srcAlpha, srcAlpha.bounds(), {0, 0});
    if (!scaledPart(scaledAlpha, alphaF, dstRect, srcRect, progress, weights.fraction("alphaScale")))
        return false;
    copyRect(*dst.channelRW(ChannelAlpha), scaledAlpha, dstClip, {dstClip.x1, dstClip.y1});

    const int srcType = src.channelType(0), dstType = dst.channelType(0);
    for (ChannelMaskIterator it(set); !it.done(); ++it) {
        if (progress)
            progress->setStageWeight(weights.fraction("colorMul") / n);
        multiplyByAlpha(srcType, srcClip, progress, *src.channel(*it), alphaF, premultiplied);
        if (progress && progress->isCancelled())
            return false;
        if (!scaledPart(scaledPremultiplied, premultiplied, dstRect, srcRect, progress,
                        weights.fraction("colorScale") / n))
            return false;
        if (progress)
            progress->setStageWeight(weights.fraction("colorDiv") / n);
        divideByAlpha(dstType, dstClip, progress, scaledPremultiplied, scaledAlpha, *dst.channelRW(*it));
        if (progress && progress->isCancelled())
            return false;
    }
    return true;
}

} // namespace Qorva::DataStorage

#include "storage/functors/ApplyProcessing.h"

#include "storage/core/ConvertMemory.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/FillBlock.h"
#include "storage/core/ProgressData.h"

#include <QtGlobal>

#include <array>

namespace Qorva::DataStorage {

namespace {

void checkArgType(BaseDataProcessing& fn, int index, int channelType)
{
    const int expected = fn.argType(index);
    if (expected != channelType)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channelType, expected);
}

template <int S>
int analysePiece(BaseDataProcessing& fn, const std::array<const void*, S>& u)
{
    if constexpr (S == 1)
        return fn.analyse1(u[0]);
    else if constexpr (S == 2)
        return fn.analyse2(u[0], u[1]);
    else if constexpr (S == 3)
        return fn.analyse3(u[0], u[1], u[2]);
    else
        return fn.analyse5(u[0], u[1], u[2], u[3], u[4]);
}

template <int S>
void processPiece(BaseDataProcessing& fn, void* dst, const std::array<const void*, S>& p, const int size[2], int tile)
{
    if constexpr (S == 1)
        fn.process2(dst, p[0], size, tile);
    else if constexpr (S == 2)
        fn.process3(dst, p[0], p[1], size, tile);
    else if constexpr (S == 3)
        fn.process4(dst, p[0], p[1], p[2], size, tile);
    else
        fn.process6(dst, p[0], p[1], p[2], p[3], p[4], size, tile);
}

// One run of a driver with S sources.
template <int S>
class Driver
{
public:
    Driver(BaseDataProcessing& fn, const ProcessingTarget& target, const std::array<const ProcessingSource*, S>& src)
        : fn(fn), target(target), src(src), dst(*target.channel)
    {}

    void run(ProgressData* progress)
    {
        if (progress && progress->isCancelled())
            return;
        checkArgType(fn, 0, dst.type);
        if (target.region.isEmpty())
            return;
        const RectT<int> b = target.region.bounds();
        clip = RectT<int>::intersected(b, dst.bounds());
        for (int i = 0; i < S; ++i) {
            const DataChannel& ch = *src[i]->channel;
            checkArgType(fn, i + 1, ch.type);
            const PointT<int> o = src[i]->offset;
            clip.intersect({o.x, o.y, o.x + ch.width, o.y + ch.height});
        }
        if (clip.isEmpty())
            return;

        Region region = target.region;
        const bool clipped = !(clip == b);
        if (clipped) {
            region.adjust(clip.x1 - b.x1, clip.y1 - b.y1, clip.x2 - b.x2, clip.y2 - b.y2);
            if (region.isEmpty() || region.bounds().isEmpty())
                return;
            clip = region.bounds();
        }
        int aligned = 0;
        for (int i = 0; i < S; ++i) {
            delta[i] = {-src[i]->offset.x, -src[i]->offset.y};
            srcRect[i] = clip.translated(delta[i].x, delta[i].y);
            aligned += (delta[i].x & 63) == 0 && (delta[i].y & 63) == 0;
        }

        if (progress) {
            int steps = 0;
            for (const RectT<int>& r : region.rects)
                steps += (((r.x2 + 63) >> 6) - (r.x1 >> 6)) * (((r.y2 + 63) >> 6) - (r.y1 >> 6));
            progress->setSteps(steps);
        }
        trivial = fn.isTrivial();
        elementSize = dst.elementSize;

        for (const RectT<int>& r : region.rects) {
            for (int ty = r.y1 >> 6; ty < (r.y2 + 63) >> 6; ++ty) {
                for (int tx = r.x1 >> 6; tx < (r.x2 + 63) >> 6; ++tx) {
                    doTile(r, tx, ty, aligned == S);
                    if (progress) {
                        progress->step();
                        if (progress->isCancelled())
                            return;
                    }
                }
            }
        }

        if (clipped && target.fillOutside)
            fillOutside(region);
    }

private:
    void doTile(const RectT<int>& r, int tx, int ty, bool allAligned)
    {
        for (auto& reader : readers)
            reader = DataChannel::TileReadOnly();
        tileNumber = dst.tileIndex(tx, ty);
        const RectT<int> piece = RectT<int>::intersected({tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64}, clip);
        RectT<int> parts[(S + 1) * (S + 1)];
        int count = 0;
        if (allAligned) {
            parts[count++] = piece;
        } else {
            splitAlignedRects<S>(piece, parts, &count, clip, srcRect, delta);
        }
        for (int k = 0; k < count; ++k) {
            const RectT<int> part = RectT<int>::intersected(parts[k], r);
            if (!part.isEmpty())
                doPiece(part);
        }
        for (auto& reader : readers)
            reader = DataChannel::TileReadOnly();
    }

    void doPiece(const RectT<int>& p)
    {
        bool anyUniform = trivial;
        std::array<const void*, S> pointers{};
        std::array<const void*, S> uniforms{};
        for (int i = 0; i < S; ++i) {
            const DataChannel* ch = src[i]->channel;
            const int sx = p.x1 + delta[i].x;
            const int sy = p.y1 + delta[i].y;
            const int tile = ch->tileIndex(sx >> 6, sy >> 6);
            bool isUniform;
            if (readers[i].tile && readers[i].tileNumber() == tile) {
                // An earlier piece of this destination tile may have written a source that is the destination.
                isUniform = ch != &dst && uniform[i];
            } else {
                readers[i] = DataChannel::TileReadOnly(ch, tile);
                isUniform = readers[i].tile && readers[i].tile->checkState() != TileState::Ordinary;
            }
            uniform[i] = isUniform;
            pointers[i] = static_cast<const unsigned char*>(readers[i].data) +
                          std::ptrdiff_t((sy & 63) * 64 + (sx & 63)) * ch->elementSize;
            uniforms[i] = isUniform ? pointers[i] : nullptr;
            anyUniform = anyUniform || isUniform;
        }

        const int w = p.x2 - p.x1;
        const int h = p.y2 - p.y1;
        const bool full = w == 64 && h == 64;
        const int rc = anyUniform ? analysePiece<S>(fn, uniforms) : 0;
        if (rc == -2)
            return;
        if (rc == -1) {
            const int one[2] = {1, 1};
            processPiece<S>(fn, value, pointers, one, tileNumber);
            fillPiece(p, value, full);
            return;
        }
        if (rc >= 1 && rc <= S) {
            copySource(p, rc - 1, pointers, full);
            return;
        }
        int size[2] = {w, h};
        if (w == 64) {
            size[0] = 64 * h;
            size[1] = 1;
        }
        DataChannel::TileReadWrite writer(&dst, tileNumber, false);
        processPiece<S>(fn, at(writer, p), pointers, size, tileNumber);
    }

    void* at(DataChannel::TileReadWrite& writer, const RectT<int>& p) const
    {
        return static_cast<unsigned char*>(writer.data) + std::ptrdiff_t((p.y1 & 63) * 64 + (p.x1 & 63)) * elementSize;
    }

    void fillPiece(const RectT<int>& p, const void* v, bool full)
    {
        if (full) {
            dst.fillTile(tileNumber, v);
            return;
        }
        DataChannel::TileReadWrite writer(&dst, tileNumber, false);
        fillBlock(at(writer, p), v, elementSize, p.x2 - p.x1, p.y2 - p.y1, 64 * elementSize);
    }

    void copySource(const RectT<int>& p, int k, const std::array<const void*, S>& pointers, bool full)
    {
        const DataChannel& ch = *src[k]->channel;
        const int tile = readers[k].tileNumber();
        if (&ch == &dst && tile == tileNumber && delta[k].x == 0 && delta[k].y == 0) {
            DataChannel::TileReadWrite writer(&dst, tileNumber, false);
            return;
        }
        if (uniform[k]) {
            const void* v = pointers[k];
            if (ch.type != dst.type) {
                convertMemory(value, pointers[k], dst.type, ch.type, 1);
                v = value;
            }
            fillPiece(p, v, full);
            return;
        }
        if (ch.type == dst.type && full) {
            dst.copyTile(tileNumber, ch, tile);
            return;
        }
        DataChannel::TileReadWrite writer(&dst, tileNumber, false);
        convertMemoryStrided(at(writer, p), pointers[k], dst.type, ch.type, p.x2 - p.x1, p.y2 - p.y1, elementSize,
                             ch.elementSize, 64 * elementSize, 64 * ch.elementSize);
    }

    void fillOutside(const Region& clipped)
    {
        alignas(8) unsigned char v[8] = {target.fillValue};
        if (dst.type != ElementU8) {
            const std::uint8_t u8 = target.fillValue;
            convertMemory(v, &u8, dst.type, ElementU8, 1);
        }
        Region rest = target.region;
        for (const RectT<int>& r : clipped.rects)
            rest.subtract(r);
        for (const RectT<int>& r : rest.rects)
            dst.fillRect(r, v);
    }

    BaseDataProcessing& fn;
    const ProcessingTarget& target;
    std::array<const ProcessingSource*, S> src;
    DataChannel& dst;

    RectT<int> clip;
    RectT<int> srcRect[S];
    PointT<int> delta[S];
    DataChannel::TileReadOnly readers[S];
    bool uniform[S] = {};
    bool trivial = false;
    int elementSize = 1;
    int tileNumber = 0;
    alignas(16) unsigned char value[256] = {};
};

} // namespace

void applyProcessing2(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src,
                      ProgressData* progress)
{
    Driver<1>(fn, dst, {&src}).run(progress);
}

void applyProcessing3(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, ProgressData* progress)
{
    Driver<2>(fn, dst, {&src1, &src2}).run(progress);
}

void applyProcessing4(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, const ProcessingSource& src3, ProgressData* progress)
{
    Driver<3>(fn, dst, {&src1, &src2, &src3}).run(progress);
}

void applyProcessing6(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, const ProcessingSource& src3, const ProcessingSource& src4,
                      const ProcessingSource& src5, ProgressData* progress)
{
    Driver<5>(fn, dst, {&src1, &src2, &src3, &src4, &src5}).run(progress);
}

} // namespace Qorva::DataStorage

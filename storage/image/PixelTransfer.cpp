#include "storage/image/PixelTransfer_p.h"

#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/FillBlock.h"
#include "storage/core/Interleave.h"
#include "storage/core/JobsPool.h"
#include "storage/image/PixelPlane.h"

#include <cstring>
#include <vector>

namespace Qorva::DataStorage {

namespace {

// Size of the common element type that gather and scatter move; 0 for none.
int movableElementSize(const PixelFormat& format)
{
    switch (format.commonType) {
    case ElementU8: return 1;
    case ElementU16: return 2;
    case ElementFloat: return 4;
    default: return 0;
    }
}

template <typename Accessor, typename Move>
void forEachEntry(Accessor* accessors, const PixelFormat& format, Move move)
{
    int k = 0;
    for (int i = 0; i < format.count; ++i) {
        if (format.entries[i].channelId == ChannelNone)
            continue;
        move(accessors[k++], format.offsets[i]);
    }
}

// The tile elements from start on of a format whose entries (two to four, none a placeholder)
// are packed in order, each with its tile: they move as one interleave. False for other formats.
template <typename Accessor, typename Pointer>
bool packedEntries(Accessor* accessors, const PixelFormat& format, int es, int start, Pointer* planes)
{
    if (format.count < 2 || format.count > 4 || format.bytesPerPixel != format.count * es)
        return false;
    for (int i = 0; i < format.count; ++i) {
        if (format.entries[i].channelId == ChannelNone || format.offsets[i] != i * es || !accessors[i].data)
            return false;
        planes[i] = static_cast<Pointer>(accessors[i].data) + std::size_t(start) * std::size_t(es);
    }
    return true;
}

} // namespace

void gatherPixels(void* pixels, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start, int n)
{
    const int es = movableElementSize(format);
    if (es == 0)
        return;
    auto* out = static_cast<unsigned char*>(pixels);
    if (const unsigned char* planes[4]; packedEntries(readers, format, es, start, planes)) {
        interleaveElementsOfSize(es, out, planes, format.count, n);
        return;
    }
    forEachEntry(readers, format, [&](const DataChannel::TileReadOnly& r, int offset) {
        if (!r.data)
            return;
        const auto* from = static_cast<const unsigned char*>(r.data) + std::size_t(start) * std::size_t(es);
        convertMemoryStrided(out + offset, from, format.commonType, format.commonType, n, 1, format.bytesPerPixel, es, 0,
                             0);
    });
}

void scatterPixels(DataChannel::TileReadWrite* writers, const void* pixels, const PixelFormat& format, int start, int n)
{
    const int es = movableElementSize(format);
    if (es == 0)
        return;
    const auto* in = static_cast<const unsigned char*>(pixels);
    if (unsigned char* planes[4]; packedEntries(writers, format, es, start, planes)) {
        deinterleaveElementsOfSize(es, planes, in, format.count, n);
        return;
    }
    forEachEntry(writers, format, [&](DataChannel::TileReadWrite& w, int offset) {
        if (!w.data)
            return;
        auto* to = static_cast<unsigned char*>(w.data) + std::size_t(start) * std::size_t(es);
        convertMemoryStrided(to, in + offset, format.commonType, format.commonType, n, 1, es, format.bytesPerPixel, 0, 0);
    });
}

namespace Transfer {

namespace {

// Runs body(tileRow) for the tile rows of t, split over the pool when parallel.
template <typename Body>
void forTileRows(const Tiles& t, bool parallel, Body body)
{
    if (!parallel) {
        for (int ty = t.y0; ty < t.y1; ++ty)
            body(ty);
        return;
    }
    JobsPool::parallelFor(unsigned(t.y0), unsigned(t.y1), [&](unsigned first, unsigned last) {
        for (unsigned ty = first; ty < last; ++ty)
            body(int(ty));
    }, 1, 0);
}

// A pixel layout whose entries move between tiles and pixels as one interleave: two to four
// entries of one standard element type, packed in order, each naming a channel of its own that
// holds that type (or is missing: alpha when reading, any when writing, as the scalar loops
// treat them). channels is 0 for every other layout.
struct PackedLayout
{
    int channels = 0;
    int elementSize = 0;
    int type = 0;
};

PackedLayout packedLayout(const DataChannel* const* byId, const PixelFormat& format, bool reading)
{
    const int n = format.count;
    const int type = format.entries[0].channelType;
    const int es = elementSizeOf(type);
    if (n < 2 || n > 4 || !isStandardElementType(type) || format.bytesPerPixel != n * es)
        return {};
    for (int i = 0; i < n; ++i) {
        const int id = format.entries[i].channelId;
        if (id == ChannelNone || format.entries[i].channelType != type || format.offsets[i] != i * es
            || format.index[id] != i)
            return {};
        const DataChannel* ch = byId[id];
        if (ch ? ch->type != type : reading && id != ChannelAlpha)
            return {};
    }
    return {n, es, type};
}

// The rows of one tile part through the interleave: plane c's row r starts at planes[c] +
// r * planeSteps[c] (a step of 0 repeats one row).
void interleaveRows(const PackedLayout& layout, unsigned char* run, std::ptrdiff_t runStep,
                    const unsigned char* const* planes, const std::ptrdiff_t* planeSteps, int width, int rows)
{
    const unsigned char* at[4] = {};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < layout.channels; ++c)
            at[c] = planes[c] + r * planeSteps[c];
        interleaveElementsOfSize(layout.elementSize, run + r * runStep, at, layout.channels, width);
    }
}

void deinterleaveRows(const PackedLayout& layout, unsigned char* const* planes, const std::ptrdiff_t* planeSteps,
                      const unsigned char* run, std::ptrdiff_t runStep, int width, int rows)
{
    unsigned char* at[4] = {};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < layout.channels; ++c)
            at[c] = planes[c] + r * planeSteps[c];
        deinterleaveElementsOfSize(layout.elementSize, at, run + r * runStep, layout.channels, width);
    }
}

// One tile part of a packed layout read into the pixels at dst: uniform tiles and a missing alpha
// (full) become one repeated row.
void readPackedTile(const PackedLayout& layout, const DataChannel* const* byId, const PixelFormat& format, int tx,
                    int ty, const RectT<int>& T, unsigned char* dst, unsigned rowBytes)
{
    const int es = layout.elementSize;
    DataChannel::TileReadOnly readers[4];
    alignas(16) unsigned char repeated[4][64 * 8];
    const unsigned char* planes[4] = {};
    std::ptrdiff_t steps[4] = {};
    for (int c = 0; c < layout.channels; ++c) {
        const DataChannel* ch = byId[format.entries[c].channelId];
        const int n = ch ? ch->tileIndex(tx, ty) : -1;
        if (ch && !ch->isTileUniform(n)) {
            readers[c] = DataChannel::TileReadOnly(ch, n);
            planes[c] = static_cast<const unsigned char*>(readers[c].data)
                        + std::size_t(inTile(T.x1, T.y1)) * std::size_t(es);
            steps[c] = 64 * es;
            continue;
        }
        unsigned char value[8] = {};
        if (ch) {
            ch->tileValue(n, value);
        } else {
            const std::uint8_t full = 255;
            convertMemory(value, &full, layout.type, ElementU8, 1);
        }
        fillBlockStrided(repeated[c], value, es, T.width(), 1, es, 0);
        planes[c] = repeated[c];
    }
    interleaveRows(layout, dst, std::ptrdiff_t(rowBytes), planes, steps, T.width(), T.height());
}

// One tile part of a packed layout written from the pixels at src; a missing channel's elements
// go to a scratch row.
void writePackedTile(const PackedLayout& layout, DataChannel* const* byId, const PixelFormat& format, int tx, int ty,
                     const RectT<int>& T, const unsigned char* src, unsigned rowBytes)
{
    const int es = layout.elementSize;
    DataChannel::TileReadWrite writers[4];
    alignas(16) unsigned char scratch[64 * 8];
    unsigned char* planes[4] = {};
    std::ptrdiff_t steps[4] = {};
    for (int c = 0; c < layout.channels; ++c) {
        DataChannel* ch = byId[format.entries[c].channelId];
        if (!ch) {
            planes[c] = scratch;
            continue;
        }
        writers[c] = DataChannel::TileReadWrite(ch, ch->tileIndex(tx, ty), true);
        planes[c] = static_cast<unsigned char*>(writers[c].data) + std::size_t(inTile(T.x1, T.y1)) * std::size_t(es);
        steps[c] = 64 * es;
    }
    deinterleaveRows(layout, planes, steps, src, std::ptrdiff_t(rowBytes), T.width(), T.height());
}

unsigned packedRowBytes(unsigned rowBytes, int pixelBytes, const RectT<int>& rect)
{
    return rowBytes != 0 ? rowBytes : unsigned(pixelBytes * rect.width());
}

// The format entry that serves channel id (the first one naming it).
int entryOf(const PixelFormat& format, int id)
{
    return format.index[id];
}

} // namespace

void readInterleaved(const DataChannel* const* byId, const RectT<int>& R, const RectT<int>& rect, void* buffer,
                     unsigned rowBytes, const PixelFormat& format, bool parallel)
{
    const int bpp = format.bytesPerPixel;
    rowBytes = packedRowBytes(rowBytes, bpp, rect);
    auto* base = static_cast<unsigned char*>(buffer);
    const PackedLayout packed = packedLayout(byId, format, true);
    forTileRows(tilesOf(R), parallel, [&](int ty) {
        std::vector<unsigned char> value(8), converted(8);
        const Tiles tiles = tilesOf(R);
        for (int tx = tiles.x0; tx < tiles.x1; ++tx) {
            const RectT<int> T = RectT<int>::intersected(tileRect(tx, ty), R);
            if (T.isEmpty())
                continue;
            unsigned char* at = base + std::ptrdiff_t(T.y1 - rect.y1) * rowBytes + std::ptrdiff_t(T.x1 - rect.x1) * bpp;
            if (packed.channels) {
                readPackedTile(packed, byId, format, tx, ty, T, at, rowBytes);
                continue;
            }
            for (int i = 0; i < format.count; ++i) {
                const int id = format.entries[i].channelId;
                if (id == ChannelNone)
                    continue;
                const int e = entryOf(format, id);
                const int entryType = format.entries[e].channelType;
                unsigned char* dst = at + format.offsets[e];
                const int es = elementSizeOf(entryType);
                const DataChannel* ch = byId[id];
                if (!ch) {
                    if (id == ChannelAlpha) {
                        const std::uint8_t full = 255;
                        if (convertMemory(converted.data(), &full, entryType, ElementU8, 1))
                            fillBlockStrided(dst, converted.data(), es, T.width(), T.height(), bpp, int(rowBytes));
                    }
                    continue;
                }
                const int n = ch->tileIndex(tx, ty);
                if (ch->isTileUniform(n)) {
                    ch->tileValue(n, value.data());
                    if (convertMemory(converted.data(), value.data(), entryType, ch->type, 1))
                        fillBlockStrided(dst, converted.data(), es, T.width(), T.height(), bpp, int(rowBytes));
                    continue;
                }
                DataChannel::TileReadOnly reader(ch, n);
                const auto* from = static_cast<const unsigned char*>(reader.data)
                                   + std::size_t(inTile(T.x1, T.y1)) * std::size_t(ch->elementSize);
                convertMemoryStrided(dst, from, entryType, ch->type, T.width(), T.height(), bpp, ch->elementSize,
                                     int(rowBytes), 64 * ch->elementSize);
            }
        }
    });
}

void writeInterleaved(DataChannel* const* byId, const RectT<int>& R, const RectT<int>& rect, const void* buffer,
                      unsigned rowBytes, const PixelFormat& format, bool parallel)
{
    const int bpp = format.bytesPerPixel;
    rowBytes = packedRowBytes(rowBytes, bpp, rect);
    const auto* base = static_cast<const unsigned char*>(buffer);
    const PackedLayout packed = packedLayout(byId, format, false);
    forTileRows(tilesOf(R), parallel, [&](int ty) {
        const Tiles tiles = tilesOf(R);
        for (int tx = tiles.x0; tx < tiles.x1; ++tx) {
            const RectT<int> T = RectT<int>::intersected(tileRect(tx, ty), R);
            if (T.isEmpty())
                continue;
            const unsigned char* at =
                base + std::ptrdiff_t(T.y1 - rect.y1) * rowBytes + std::ptrdiff_t(T.x1 - rect.x1) * bpp;
            if (packed.channels) {
                writePackedTile(packed, byId, format, tx, ty, T, at, rowBytes);
                continue;
            }
            for (int i = 0; i < format.count; ++i) {
                const int id = format.entries[i].channelId;
                DataChannel* ch = id == ChannelNone ? nullptr : byId[id];
                if (!ch)
                    continue;
                DataChannel::TileReadWrite writer(ch, ch->tileIndex(tx, ty), true);
                auto* to = static_cast<unsigned char*>(writer.data)
                           + std::size_t(inTile(T.x1, T.y1)) * std::size_t(ch->elementSize);
                convertMemoryStrided(to, at + format.offsets[i], ch->type, format.entries[i].channelType, T.width(),
                                     T.height(), ch->elementSize, bpp, 64 * ch->elementSize, int(rowBytes));
            }
        }
    });
}

namespace {

int nonPlaceholders(const PixelFormat& f)
{
    int n = 0;
    for (int i = 0; i < f.count; ++i)
        n += f.entries[i].channelId != ChannelNone;
    return n;
}

// The processor's layout on the tile side (input for reading, output for writing), or an empty one
// when a channel it names is missing on a side that must read it, or when a channel's element type
// is not the layout's: elements move between tiles and pixels without conversion, so a mismatch
// would read or write past a tile.
PixelFormat tileSideFormat(unsigned code, const DataChannel* const* channels, bool allRequired)
{
    PixelFormat f = pixelFormatFromCmmFormat(code);
    const int n = nonPlaceholders(f);
    for (int k = 0; k < n; ++k) {
        if (allRequired && !channels[k])
            return PixelFormat();
        if (channels[k] && channels[k]->type != f.commonType)
            return PixelFormat();
    }
    return f;
}

} // namespace

void convertChannels(const DataChannel* const* in, DataChannel* const* out, const CMM::cProcessing& processing,
                     const RectT<int>& S, const RectT<int>& D)
{
    if (S.isEmpty() || D.isEmpty())
        return;
    const PixelFormat inFormat = tileSideFormat(cmmInputFormat(processing), in, true);
    const PixelFormat outFormat = tileSideFormat(cmmOutputFormat(processing), out, false);
    if (inFormat.count == 0 || outFormat.count == 0)
        return;
    const int nIn = nonPlaceholders(inFormat);
    const int nOut = nonPlaceholders(outFormat);
    auto* inPixels = static_cast<unsigned char*>(
        threadInputScratchBuffer(std::size_t(4096) * std::size_t(inFormat.bytesPerPixel), false));
    auto* outPixels =
        static_cast<unsigned char*>(threadScratchBuffer(std::size_t(4096) * std::size_t(outFormat.bytesPerPixel), false));
    DataChannel::TileReadOnly readers[PixelFormat::MaxEntries];
    DataChannel::TileReadWrite writers[PixelFormat::MaxEntries];
    const int dx = D.x1 - S.x1, dy = D.y1 - S.y1;
    const Tiles st = tilesOf(S);
    for (int sty = st.y0; sty < st.y1; ++sty) {
        for (int stx = st.x0; stx < st.x1; ++stx) {
            const RectT<int> T = RectT<int>::intersected(tileRect(stx, sty), S);
            if (T.isEmpty())
                continue;
            const RectT<int> TD = T.translated(dx, dy);
            bool allUniform = true;
            for (int k = 0; k < nIn; ++k) {
                const int n = in[k]->tileIndex(stx, sty);
                readers[k] = DataChannel::TileReadOnly(in[k], n);
                allUniform = in[k]->isTileUniform(n) && allUniform;
            }
            const Tiles dt = tilesOf(TD);
            for (int dty = dt.y0; dty < dt.y1; ++dty) {
                for (int dtx = dt.x0; dtx < dt.x1; ++dtx) {
                    const RectT<int> P = RectT<int>::intersected(tileRect(dtx, dty), TD);
                    if (P.isEmpty())
                        continue;
                    const RectT<int> PS = P.translated(-dx, -dy);
                    if (allUniform) {
                        gatherPixels(inPixels, readers, inFormat, 0, 1);
                        cmmProcess(processing, inPixels, outPixels, 1);
                        int k = 0;
                        for (int i = 0; i < outFormat.count; ++i) {
                            if (outFormat.entries[i].channelId == ChannelNone)
                                continue;
                            writers[k] = DataChannel::TileReadWrite();
                            if (out[k])
                                out[k]->fillRect(P, outPixels + outFormat.offsets[i]);
                            ++k;
                        }
                        continue;
                    }
                    for (int k = 0; k < nOut; ++k)
                        if (out[k] && writers[k].channel != out[k])
                            writers[k] = DataChannel::TileReadWrite(out[k], out[k]->tileIndex(dtx, dty), false);
                        else if (out[k])
                            writers[k].switchTo(out[k]->tileIndex(dtx, dty));
                    const int rows = P.height();
                    if (PS.width() == 64 && P.width() == 64) {
                        const int n = rows * 64;
                        gatherPixels(inPixels, readers, inFormat, inTile(PS.x1, PS.y1), n);
                        cmmProcess(processing, inPixels, outPixels, n);
                        scatterPixels(writers, outPixels, outFormat, inTile(P.x1, P.y1), n);
                        continue;
                    }
                    for (int r = 0; r < rows; ++r) {
                        gatherPixels(inPixels, readers, inFormat, inTile(PS.x1, PS.y1 + r), P.width());
                        cmmProcess(processing, inPixels, outPixels, P.width());
                        scatterPixels(writers, outPixels, outFormat, inTile(P.x1, P.y1 + r), P.width());
                    }
                }
            }
        }
    }
}


void readConverted(const DataChannel* const* in, const RectT<int>& R, const RectT<int>& rect, void* buffer,
                   unsigned rowBytes, const CMM::cProcessing& processing)
{
    const PixelFormat inFormat = tileSideFormat(cmmInputFormat(processing), in, true);
    if (R.isEmpty() || inFormat.count == 0)
        return;
    const int outBytes = cmmFormatPixelBytes(cmmOutputFormat(processing));
    rowBytes = packedRowBytes(rowBytes, outBytes, rect);
    const int nIn = nonPlaceholders(inFormat);
    std::vector<unsigned char> row(std::size_t(64) * std::size_t(inFormat.bytesPerPixel));
    std::vector<unsigned char> one(std::size_t(outBytes > 0 ? outBytes : 1));
    DataChannel::TileReadOnly readers[PixelFormat::MaxEntries];
    auto* base = static_cast<unsigned char*>(buffer);
    forEachTilePart(R, [&](int tx, int ty, const RectT<int>& T) {
        unsigned char* at = base + std::ptrdiff_t(T.y1 - rect.y1) * rowBytes + std::ptrdiff_t(T.x1 - rect.x1) * outBytes;
        bool allUniform = true;
        for (int k = 0; k < nIn; ++k) {
            const int n = in[k]->tileIndex(tx, ty);
            readers[k] = DataChannel::TileReadOnly(in[k], n);
            allUniform = in[k]->isTileUniform(n) && allUniform;
        }
        if (allUniform) {
            gatherPixels(row.data(), readers, inFormat, 0, 1);
            cmmProcess(processing, row.data(), one.data(), 1);
            fillBlock(at, one.data(), outBytes, T.width(), T.height(), int(rowBytes));
            return;
        }
        for (int y = T.y1; y < T.y2; ++y, at += rowBytes) {
            gatherPixels(row.data(), readers, inFormat, inTile(T.x1, y), T.width());
            cmmProcess(processing, row.data(), at, T.width());
        }
    });
}

void writeConverted(DataChannel* const* out, const RectT<int>& R, const RectT<int>& rect, const void* buffer,
                    unsigned rowBytes, const CMM::cProcessing& processing)
{
    const PixelFormat outFormat = tileSideFormat(cmmOutputFormat(processing), out, false);
    if (R.isEmpty() || outFormat.count == 0)
        return;
    const int inBytes = cmmFormatPixelBytes(cmmInputFormat(processing));
    rowBytes = packedRowBytes(rowBytes, inBytes, rect);
    const int nOut = nonPlaceholders(outFormat);
    std::vector<unsigned char> row(std::size_t(64) * std::size_t(outFormat.bytesPerPixel));
    DataChannel::TileReadWrite writers[PixelFormat::MaxEntries];
    const auto* base = static_cast<const unsigned char*>(buffer);
    forEachTilePart(R, [&](int tx, int ty, const RectT<int>& T) {
        for (int k = 0; k < nOut; ++k)
            writers[k] = out[k] ? DataChannel::TileReadWrite(out[k], out[k]->tileIndex(tx, ty), true)
                                : DataChannel::TileReadWrite();
        const unsigned char* at =
            base + std::ptrdiff_t(T.y1 - rect.y1) * rowBytes + std::ptrdiff_t(T.x1 - rect.x1) * inBytes;
        for (int y = T.y1; y < T.y2; ++y, at += rowBytes) {
            cmmProcess(processing, at, row.data(), T.width());
            scatterPixels(writers, row.data(), outFormat, inTile(T.x1, y), T.width());
        }
    });
}

} // namespace Transfer

} // namespace Qorva::DataStorage

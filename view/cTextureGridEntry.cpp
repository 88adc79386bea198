// What a texture grid's texels are: format and layout of the shown channels, conversion to the
// monitor profile through a level cache or a palette copy, and the reads that fill locked texels.
#include "cmm/ColorExchange.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/tDefCMMProcessing.h"
#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/FillBlock.h"
#include "view/ViewLog.h"
#include "view/cTextureGrid.h"

#include <algorithm>
#include <cstring>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;
using Qorva::DataView::lcDataView;

namespace {

constexpr std::uint32_t kDisplay = 0x60419, kDisplayAlpha = 0x60C99;

int popCount(std::uint32_t m)
{
    return __builtin_popcount(m);
}

int elementBytes(int type)
{
    switch (type) {
    case ElementU8:
        return 1;
    case ElementU16:
        return 2;
    case -3:
        return 4;
    case -4:
        return 8;
    default:
        return 0;
    }
}

PixelFormat eightBit(std::initializer_list<int> ids)
{
    PixelFormat f;
    for (int id : ids)
        f.addChannel(id, ElementU8);
    return f;
}

// The byte offset in a layout with placeholders of the entry that held channel id before it was masked:
// placeholders keep the place of the channels in ascending id order.
int colourOffset(const PixelFormat& layout, int id)
{
    int seen = 0;
    const int rank = id - ChannelL;
    for (int i = 0; i < layout.count; ++i) {
        const int c = layout.entries[i].channelId;
        if (c == ChannelNone || (c >= ChannelL && c <= ChannelB)) {
            if (seen == rank)
                return layout.offsets[i];
            ++seen;
        }
    }
    return -1;
}

CMM::cProfile::ptr_t shared(const CMM::ProfilePtr& p)
{
    return CMM::cProfile::ptr_t(p.get());
}

} // namespace

// The member of the display family for a transform: its input's colour space, element size and
// extra channel pick the instance that writes 8-bit blue, green, red (and alpha) texels.
CMM::cProcessing::ptr_t cTextureGrid::makeDisplayCMMProcessing(const CMM::cXForm::ptr_t& transform)
{
    if (!transform)
        return {};
    const std::uint32_t in = transform->inputFormat;
    const std::uint32_t space = (in >> 16) & 0x1f;
    int colours;
    switch (space) {
    case 4:
    case 6:
        colours = 3;
        break;
    case 5:
        colours = 1;
        break;
    case 8:
        colours = 4;
        break;
    default:
        return {};
    }
    const std::uint32_t bytes = in & 7;
    const std::uint32_t size = bytes == 1 ? 1u : (bytes == 2 ? 2u : 0u);
    const bool extra = (in & 0x380) != 0;
    if (space == 6 && size == 1 && extra && (in & 0x400))
        return createDisplayMember(kDisplayAlpha, kDisplayAlpha, transform);
    const std::uint32_t S = space << 16 | std::uint32_t(colours) << 3 | (extra ? 0x80u : 0u) | size;
    return createDisplayMember(S, extra ? kDisplayAlpha : kDisplay, transform);
}

void cTextureGrid::sCacheEntry::Init(int newTransaction, std::uint32_t S, const CMM::cProfile::ptr_t& monitor)
{
    transaction = newTransaction;
    channelSet = S;
    maskChannels = false;
    PixelFormat layout = pyramid->pixelFormat(LevelChannelsMask);
    // One extra channel at most: the lowest-numbered.
    bool extraSeen = false;
    for (int id = 13; id <= 17; ++id)
        if (layout.index[id] >= 0) {
            if (extraSeen)
                layout.removeChannel(id);
            extraSeen = true;
        }
    const std::uint32_t C = layout.channelMask() & ColourChannelsMask;
    const bool A = layout.index[ChannelAlpha] >= 0;
    // A colour-managed source whose extra channel is not alpha converts without it: the display
    // instances write three bytes a pixel for a source without alpha.
    PixelFormat colourLayout = layout;
    if (!A)
        for (int id = 14; id <= 17; ++id)
            colourLayout.removeChannel(id);
    const std::uint32_t masked = C & ~S;
    sourceLayout = masked ? colourLayout.withPlaceholders(masked) : colourLayout;

    textureFormat = FormatNone;
    textureLayout.clear();
    sourceCode = destCode = 0;
    const bool tripleSet = C == 0x1c || C == 0x1e0 || C == 0xe00;
    if (C == 0x2) {
        textureFormat = A ? FormatA8L8 : FormatL8;
        textureLayout = A ? eightBit({ChannelGray, ChannelAlpha}) : eightBit({ChannelGray});
    } else if (tripleSet && layout.cmmFormat() != 0) {
        if (popCount(S & C) == 1) {
            const int id = __builtin_ctz(S & C);
            textureFormat = A ? FormatA8L8 : FormatL8;
            textureLayout = A ? eightBit({id, ChannelAlpha}) : eightBit({id});
        } else if (A) {
            textureFormat = FormatA8R8G8B8;
            textureLayout = eightBit({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha});
            sourceCode = colourLayout.cmmFormat();
            destCode = kDisplayAlpha;
        } else {
            textureFormat = FormatX8R8G8B8;
            textureLayout = eightBit({ChannelBlue, ChannelGreen, ChannelRed, ChannelNone});
            sourceCode = colourLayout.cmmFormat();
            destCode = kDisplay;
        }
    } else if (C == 0x1000) {
        textureFormat = FormatA8R8G8B8;
        textureLayout = layout;
        sourceCode = destCode = kDisplayAlpha;
    } else if (C == 0 && layout.count == 1 && layout.entries[0].channelId >= 13 && layout.entries[0].channelId <= 16) {
        textureFormat = FormatA8;
        textureLayout = eightBit({layout.entries[0].channelId});
    }
    if (sourceCode && destCode != kDisplayAlpha) {
        cmmOutputLayout = eightBit({ChannelBlue, ChannelGreen, ChannelRed});
    } else if (sourceCode) {
        cmmOutputLayout = eightBit({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha});
    }

    if (textureFormat == FormatNone) {
        mode = 0;
        levelCache.clear();
        sourceCode = destCode = 0;
        textureLayout.clear();
        transform.reset();
        processing.reset();
        qCCritical(lcDataView, "Unsupported channel set format\n");
        return;
    }

    // The transform to the monitor. A CMYK or Lab source without a profile is meant in the working
    // profile of its model, as the other conversions of the system read a null profile.
    CMM::cProfile::ptr_t source = shared(pyramid->profile);
    CMM::cProfile::ptr_t target = monitor;
    const int model = ColorModelOfChannels(C);
    const bool multi = sourceCode != 0 && C != 0x1000;
    if (multi && (model == ColorModelCMYK || model == ColorModelLab)) {
        cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
        if (!source)
            source = registry->getProfile(registry->workingProfileName(model));
        if (!target)
            target = registry->getProfile(registry->workingProfileName(ColorModelRGB));
    }
    CMM::cXForm::ptr_t found;
    if (sourceCode && source && target && !(source == target)) {
        cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
        found = registry->xformManager()->getXForm(source, sourceCode, target, destCode,
                                                   sXFormSettings{0, -1, nullptr, -1});
        if (found && !found->isValid())
            found.reset();
    }
    if (found) {
        if (!(found == transform)) {
            transform = found;
            processing = cTextureGrid::makeDisplayCMMProcessing(transform);
        }
    } else {
        transform.reset();
        processing.reset();
    }

    const bool hasPalette = bool(pyramid->palette);
    if (processing && !hasPalette) {
        const QSize size = pyramid->levels.empty() ? QSize() : pyramid->levels.front().size;
        const bool keep = !levelCache.empty() && levelCache.front().plane.size() == size
            && levelCache.front().plane.channelMask(AllChannelsMask) == textureLayout.channelMask();
        if (keep && mode == 1) {
            for (CacheLevel& l : levelCache)
                l.dirty = Region(l.plane.bounds());
            return;
        }
        mode = 1;
        paletteDirty = false;
        buildLevelCache();
        return;
    }
    if (processing && hasPalette) {
        mode = 2;
        paletteDirty = true;
        levelCache.clear();
        cmmOutputLayout = layout;
        return;
    }
    maskChannels = masked != 0 && C == 0x1c && (textureFormat == FormatX8R8G8B8 || textureFormat == FormatA8R8G8B8);
    mode = 0;
    paletteDirty = hasPalette;
    levelCache.clear();
    cmmOutputLayout = textureLayout;
}

void cTextureGrid::sCacheEntry::buildLevelCache()
{
    levelCache.clear();
    const PixelFormat planeLayout = textureLayout.compacted();
    for (const DataPyramid::Level& l : pyramid->levels) {
        CacheLevel c;
        c.plane = PixelPlane(planeLayout, l.size, CMM::ProfilePtr());
        c.dirty = Region(c.plane.bounds());
        levelCache.push_back(std::move(c));
    }
}

void cTextureGrid::sCacheEntry::InvalidateCache(const Region& changed)
{
    for (std::size_t i = 0; i < levelCache.size(); ++i) {
        const int f = 1 << i;
        for (const RectT<int>& r : changed.rects) {
            RectT<int> s{r.x1 / f, r.y1 / f, (r.x2 + f - 1) / f, (r.y2 + f - 1) / f};
            levelCache[i].dirty.add(RectT<int>::intersected(s, levelCache[i].plane.bounds()));
        }
    }
}

// Converts rect of a level into the level cache, 64 x 64 tile by tile; a tile whose source is
// uniform is converted as one pixel and stays uniform.
void cTextureGrid::sCacheEntry::convertRect(int levelIndex, const RectT<int>& q)
{
    DataPyramid::Level& level = pyramid->levels[std::size_t(levelIndex)];
    PixelPlane& plane = levelCache[std::size_t(levelIndex)].plane;
    const int srcBytes = sourceLayout.bytesPerPixel, dstBytes = cmmOutputLayout.bytesPerPixel;
    auto* src = static_cast<std::uint8_t*>(threadInputScratchBuffer(std::size_t(4096) * std::size_t(srcBytes), false));
    auto* dst = static_cast<std::uint8_t*>(threadScratchBuffer(std::size_t(4096) * std::size_t(dstBytes), false));
    // Masked entries are never written by the reads: they keep a neutral value (Lab 50, 0, 0 for a
    // Lab source, zero bytes otherwise).
    if ((level.channelMask(ColourChannelsMask) & ~sourceLayout.channelMask()) != 0) {
        std::memset(src, 0, std::size_t(4096) * std::size_t(srcBytes));
        if (level.channelMask(ColourChannelsMask) == 0xe00) {
            const PixelFormat lab = pyramid->pixelFormat(0xe00);
            std::vector<std::uint8_t> one(std::size_t(lab.bytesPerPixel), 0);
            ColorExchange(CMM::sCIELab{50, 0, 0}).toPixel(lab, {}, one.data());
            std::vector<std::uint8_t> pixel(std::size_t(srcBytes), 0);
            for (int i = 0; i < lab.count; ++i) {
                const int k = std::max(0, int(sourceLayout.index[lab.entries[i].channelId]));
                const int at = sourceLayout.index[lab.entries[i].channelId] >= 0 ? sourceLayout.offsets[k]
                                                                                   : colourOffset(sourceLayout, lab.entries[i].channelId);
                if (at >= 0)
                    std::memcpy(pixel.data() + at, one.data() + lab.offsets[i],
                                std::size_t(elementBytes(lab.entries[i].channelType)));
            }
            for (int p = 0; p < 4096; ++p)
                std::memcpy(src + std::size_t(p) * std::size_t(srcBytes), pixel.data(), std::size_t(srcBytes));
        }
    }
    const RectT<int> bounds = RectT<int>::intersected(q, level.rect());
    for (int ty = bounds.y1 / 64; ty < (bounds.y2 + 63) / 64; ++ty)
        for (int tx = bounds.x1 / 64; tx < (bounds.x2 + 63) / 64; ++tx) {
            const RectT<int> o = RectT<int>::intersected({tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64}, bounds);
            if (o.isEmpty())
                continue;
            bool uniform = true;
            for (int i = 0; i < sourceLayout.count && uniform; ++i) {
                const int id = sourceLayout.entries[i].channelId;
                if (id == ChannelNone)
                    continue;
                const DataChannel* ch = level.channel(o, id);
                uniform = ch && ch->isTileUniform(ch->tileIndex(tx, ty));
            }
            if (uniform) {
                level.getData({o.x1, o.y1, o.x1 + 1, o.y1 + 1}, src, unsigned(srcBytes), sourceLayout);
                processing->process(src, dst, 1);
                plane.fillRect(o, dst, cmmOutputLayout);
                continue;
            }
            const unsigned srcPitch = unsigned(o.width() * srcBytes), dstPitch = unsigned(o.width() * dstBytes);
            level.getData(o, src, srcPitch, sourceLayout);
            processing->process(src, dst, o.width() * o.height());
            plane.setData(o, dst, dstPitch, cmmOutputLayout);
        }
}

void cTextureGrid::sCacheEntry::updateLevelCache(int levelIndex, const RectT<int>& r)
{
    if (std::size_t(levelIndex) >= levelCache.size())
        return;
    CacheLevel& c = levelCache[std::size_t(levelIndex)];
    if (c.dirty.isEmpty() || r.isEmpty() || RectT<int>::intersected(c.dirty.bounds(), r).isEmpty())
        return;
    const std::vector<RectT<int>> rects = c.dirty.rects;
    bool met = false;
    for (const RectT<int>& d : rects) {
        const RectT<int> piece = RectT<int>::intersected(d, r);
        if (piece.isEmpty())
            continue;
        met = true;
        convertRect(levelIndex, piece);
    }
    if (met)
        c.dirty.subtract(r);
}

void cTextureGrid::sCacheEntry::readChannels(int levelIndex, const RectT<int>& r0, std::uint8_t* d, int pitch,
                                             bool masked)
{
    DataPyramid::Level& level = pyramid->levels[std::size_t(levelIndex)];
    const RectT<int> r = RectT<int>::intersected(r0, level.rect());
    if (r.isEmpty())
        return;
    const int bpp = textureLayout.bytesPerPixel;
    const int w = r.width(), h = r.height();
    std::uint8_t* origin = d + std::ptrdiff_t(r.y1 - r0.y1) * pitch + std::ptrdiff_t(r.x1 - r0.x1) * bpp;
    for (int i = 0; i < textureLayout.count; ++i) {
        const int id = textureLayout.entries[i].channelId;
        std::uint8_t* out = origin + textureLayout.offsets[i];
        if (id == ChannelNone)
            continue;
        if (masked && sourceLayout.index[id] < 0 && id >= 1 && id <= 12) {
            const std::uint8_t zero = 0;
            fillBlockStrided(out, &zero, 1, w, h, bpp, pitch);
            continue;
        }
        if (!level.hasChannel(id)) {
            if (id == ChannelAlpha) {
                const std::uint8_t full = 255;
                fillBlockStrided(out, &full, 1, w, h, bpp, pitch);
            }
            continue;
        }
        const int type = level.channelType(id);
        const int eb = elementBytes(type);
        if (eb == 0) {
            qCCritical(lcDataView, "can't convert memory for src type: %d, dst type: %d\n", type, -1);
            continue;
        }
        PixelFormat single;
        single.addChannel(id, type);
        std::vector<std::uint8_t> buffer(std::size_t(w) * std::size_t(h) * std::size_t(eb));
        level.getData(r, buffer.data(), unsigned(w * eb), single);
        const int srcPitch = w * eb;
        if (id >= ChannelCyan && id <= ChannelBlack) {
            switch (type) {
            case ElementU8:
                convertInvertedTo8(out, buffer.data(), w, h, bpp, eb, pitch, srcPitch);
                break;
            case ElementU16:
                convertInvertedTo8(out, reinterpret_cast<const std::uint16_t*>(buffer.data()), w, h, bpp, eb, pitch,
                                   srcPitch);
                break;
            case -3:
                convertInvertedTo8(out, reinterpret_cast<const float*>(buffer.data()), w, h, bpp, eb, pitch, srcPitch);
                break;
            default:
                convertInvertedTo8(out, reinterpret_cast<const double*>(buffer.data()), w, h, bpp, eb, pitch,
                                   srcPitch);
                break;
            }
        } else {
            convertMemoryStrided(out, buffer.data(), ElementU8, type, w, h, bpp, eb, pitch, srcPitch);
        }
    }
}

bool cTextureGrid::sCacheEntry::ReadLevel(int levelIndex, const RectT<int>& r, std::uint8_t* d, int pitch)
{
    if (textureFormat == FormatNone || levelIndex < 0 || std::size_t(levelIndex) >= pyramid->levels.size())
        return false;
    DataPyramid::Level& level = pyramid->levels[std::size_t(levelIndex)];
    if (mode == 1) {
        updateLevelCache(levelIndex, r);
        levelCache[std::size_t(levelIndex)].plane.getData(r, d, unsigned(pitch), textureLayout);
    } else if (mode == 2) {
        if (paletteDirty) {
            paletteDirty = false;
            palette = *pyramid->palette;
            processing->process(palette.colors, palette.colors, int(std::clamp<std::int64_t>(palette.count, 0, 256)));
        }
        level.getPaletteColors(r, reinterpret_cast<std::uint32_t*>(d), pitch, palette);
    } else if (maskChannels) {
        if (!pyramid->palette) {
            readChannels(levelIndex, r, d, pitch, true);
        } else {
            if (paletteDirty) {
                paletteDirty = false;
                palette = *pyramid->palette;
                const std::uint32_t keep = (sourceLayout.index[ChannelRed] >= 0 ? 0x00FF0000u : 0u)
                    | (sourceLayout.index[ChannelGreen] >= 0 ? 0x0000FF00u : 0u)
                    | (sourceLayout.index[ChannelBlue] >= 0 ? 0x000000FFu : 0u) | 0xFF000000u;
                for (std::uint32_t& c : palette.colors)
                    c &= keep;
            }
            level.getPaletteColors(r, reinterpret_cast<std::uint32_t*>(d), pitch, palette);
        }
    } else if (pyramid->palette) {
        level.getPaletteColors(r, reinterpret_cast<std::uint32_t*>(d), pitch, *pyramid->palette);
    } else if (channelSetClass(channelSet) == 3 || (sourceCode != 0 && !processing)) {
        // Colour of a CMYK or Lab source that no transform converts: every texel byte is written.
        if (sourceCode != 0)
            for (int y = 0; y < r.height(); ++y)
                std::memset(d + std::ptrdiff_t(y) * pitch, 0, std::size_t(r.width()) * 4);
        readChannels(levelIndex, r, d, pitch, false);
    } else {
        level.getData(r, d, unsigned(pitch), textureLayout);
    }
    if (textureFormat == FormatX8R8G8B8) {
        // The unused byte reads as opaque, so that uniform-content tests see opaque texels.
        for (int y = 0; y < r.height(); ++y) {
            std::uint8_t* row = d + std::ptrdiff_t(y) * pitch + 3;
            for (int x = 0; x < r.width(); ++x)
                row[4 * x] = 255;
        }
    }
    return true;
}

} // namespace Qorva::GPU

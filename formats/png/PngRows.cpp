// Row conversion of the PNG stream: reversing filters, unpacking samples of every depth, palettes,
// transparency keys, Adam7 placement and reduced planes, and the rows handed to the writer.
#include "formats/png/PngFileStruct.h"

#include "formats/RowBand.h"
#include "formats/StreamFormat.h"
#include "formats/png/PngFilters.h"
#include "formats/png/PngZipCodec.h"
#include "storage/core/ElementTraits.h"

#include <cstring>
#include <optional>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

// Adam7 passes: x start, x step, y start, y step.
struct Pass
{
    int xs, dx, ys, dy;
};
constexpr Pass kPasses[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                             {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// Passes that hold exactly the pixels of a reduced plane of factor f.
int passesForFactor(int f) { return f >= 8 ? 1 : f >= 4 ? 3 : f >= 2 ? 5 : 7; }

qint64 passCount(qint64 size, int start, int step) { return size > start ? (size - start + step - 1) / step : 0; }

qint64 reduced(qint64 size, int f) { return (size + f - 1) / f; }

} // namespace

// Turns the samples of filtered rows into interleaved plane pixels of element E.
struct PngRowDecoder
{
    enum Mode
    {
        Plain,
        Indexed,
        Keyed
    };

    const PngFileStruct& png;
    int depth;
    int spp;
    int c; // channels per pixel in the plane row buffer
    bool hasAlpha;
    Mode mode = Plain;
    unsigned scale = 1;
    unsigned maxValue = 255;
    bool useBackground = false;

    // Sample s of a filtered row (after ReadRow16, 16-bit samples are in host order).
    unsigned sample(const unsigned char* row, qint64 s) const
    {
        switch (depth) {
        case 16: {
            quint16 v;
            std::memcpy(&v, row + 2 * s, 2);
            return v;
        }
        case 8: return row[s];
        default: {
            const qint64 bit = s * depth;
            const unsigned shift = unsigned(8 - depth - int(bit & 7));
            return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
        }
        }
    }

    // Pixel j of the filtered row into out[0 .. c-1].
    template <typename E>
    void pixel(const unsigned char* row, qint64 j, E* out) const
    {
        switch (mode) {
        case Indexed: {
            const unsigned i = sample(row, j);
            const bool rgb = png.colorModel == 2;
            if (i < png.palette.size()) {
                const auto& e = png.palette[i];
                if (rgb) {
                    out[0] = E(e[0]);
                    out[1] = E(e[1]);
                    out[2] = E(e[2]);
                } else {
                    out[0] = E(e[0]);
                }
                if (hasAlpha)
                    out[rgb ? 3 : 1] = E(i < png.transparency.size() ? png.transparency[i] : maxValue);
            } else {
                // An index past the palette is opaque black.
                for (int k = 0; k < c; ++k)
                    out[k] = 0;
                if (hasAlpha)
                    out[c - 1] = E(maxValue);
            }
            break;
        }
        case Keyed: {
            const int colours = spp; // grey 1, colour 3 (no alpha sample)
            bool keyed = true;
            for (int k = 0; k < colours; ++k) {
                const unsigned v = sample(row, j * spp + k);
                const unsigned key = colours == 1 ? png.transparentGray : png.transparentRgb[size_t(k)];
                keyed = keyed && v == key;
                out[k] = E(v * scale);
            }
            if (keyed && useBackground) {
                for (int k = 0; k < colours; ++k)
                    out[k] = E((colours == 1 ? png.backgroundGray : png.backgroundRgb[size_t(k)]) * scale);
                out[colours] = E(maxValue);
            } else {
                out[colours] = keyed ? E(0) : E(maxValue);
            }
            break;
        }
        case Plain:
            for (int k = 0; k < c; ++k)
                out[k] = E(sample(row, j * spp + k) * scale);
            break;
        }
    }
};

bool PngFileStruct::ReadRow(unsigned char* row, qint64 n)
{
    const qint64 total = n + 1;
    if (qint64(rowBuffer.size()) < total)
        rowBuffer.resize(size_t(total));
    if (ReadBytes(rowBuffer.data(), int(total)) < total)
        return false;
    if (qint64(priorRowCopy.size()) < n)
        priorRowCopy.resize(size_t(n));
    // CgBI rows are filtered in their stored blue-green-red-alpha order: the previous row goes back
    // to that order for the filter and the result comes out as red-green-blue-alpha.
    const auto swapRedBlue = [&] {
        for (qint64 k = 0; 4 * k + 2 < n; ++k)
            std::swap(row[4 * k], row[4 * k + 2]);
    };
    if (cgbi)
        swapRedBlue();
    reversePngFilter(rowBuffer[0], rowBuffer.data() + 1, row, priorRowCopy.data(), size_t(n), samplesPerPixel);
    if (cgbi)
        swapRedBlue();
    return true;
}

bool PngFileStruct::ReadRow16(unsigned char* row, qint64 n)
{
    const qint64 total = 2 * n + 1;
    if (qint64(rowBuffer.size()) < total)
        rowBuffer.resize(size_t(total));
    if (ReadBytes(rowBuffer.data(), int(total)) < total)
        return false;
    unsigned char* data = rowBuffer.data() + 1;
    for (qint64 i = 0; i < n; ++i)
        std::swap(data[2 * i], data[2 * i + 1]);
    if (qint64(priorRowCopy.size()) < 2 * n)
        priorRowCopy.resize(size_t(2 * n));
    reversePngFilter(rowBuffer[0], data, row, priorRowCopy.data(), size_t(2 * n), size_t(2) * samplesPerPixel);
    return true;
}

template <typename E>
void PngFileStruct::decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress)
{
    PngRowDecoder dec{*this, bitDepth, samplesPerPixel, 0, false};
    const bool indexed = colorType & 1;
    const bool keyable = !(colorType & 4);
    dec.hasAlpha = (colorType & 4) || (keyable && ReadTransparency());
    dec.maxValue = ElementTraits<E>::unit;
    dec.scale = bitDepth == 1 ? 255 : bitDepth == 2 ? 85 : bitDepth == 4 ? 17 : 1;
    if (indexed) {
        dec.mode = PngRowDecoder::Indexed;
        dec.scale = 1;
    } else if (dec.hasAlpha && keyable) {
        dec.mode = PngRowDecoder::Keyed;
        dec.useBackground = ReadBackground();
    }
    const int colours = colorModel == 2 ? 3 : 1;
    dec.c = colours + (dec.hasAlpha ? 1 : 0);
    const unsigned rowMask = dec.hasAlpha ? LevelChannelsMask : ColourChannelsMask;
    const PixelFormat format = plane.pixelFormat(rowMask);
    const int c = dec.c;
    const bool wide = bitDepth == 16;
    // Whole samples stored as the plane takes them: the filtered row is the plane row.
    const bool plainSamples = dec.mode == PngRowDecoder::Plain && bitDepth >= 8 && c == samplesPerPixel;

    std::vector<E> buffer(size_t(plane.width) * size_t(c));
    std::vector<E> previewBuffer(preview ? size_t(preview->width) * size_t(c) : 0);
    const unsigned rowBytes = unsigned(buffer.size() * sizeof(E));
    const unsigned previewRowBytes = unsigned(previewBuffer.size() * sizeof(E));
    std::vector<unsigned char> filtered(size_t(filteredRowBytes(width)), 0);
    std::vector<E> passPixels;
    const auto readRow = [&](qint64 pixels) {
        return wide ? ReadRow16(filtered.data(), qint64(samplesPerPixel) * pixels)
                    : ReadRow(filtered.data(), filteredRowBytes(pixels));
    };

    ProgressStage stage(progress, plane.height);
    if (!interlaceMethod) {
        RowBand rows(plane, format, true);
        std::optional<RowBand> previewRows;
        if (preview)
            previewRows.emplace(*preview, format, true);
        const qint64 lastRow = preview ? qint64(height) - 1 : (reduced(height, f) - 1) * f;
        for (qint64 y = 0; y <= lastRow; ++y) {
            readRow(width); // a row that cannot be read keeps its previous content
            if (y % f)
                continue;
            E* out = reinterpret_cast<E*>(rows.row(int(y / f)));
            if (plainSamples && f == 1) {
                std::memcpy(out, filtered.data(), size_t(plane.width) * size_t(c) * sizeof(E));
            } else if (plainSamples) {
                const E* in = reinterpret_cast<const E*>(filtered.data());
                for (qint64 x = 0; x < plane.width; ++x)
                    std::memcpy(out + x * c, in + x * f * c, sizeof(E) * size_t(c));
            } else {
                for (qint64 x = 0; x < plane.width; ++x)
                    dec.pixel(filtered.data(), x * f, out + x * c);
            }
            if (preview && y % t == 0) {
                E* small = reinterpret_cast<E*>(previewRows->row(int(y / t)));
                for (qint64 x = 0; x < preview->width; ++x)
                    std::memcpy(small + x * c, out + x * t * c, sizeof(E) * size_t(c));
            }
            stage.step();
        }
    } else {
        const int passes = preview ? 7 : passesForFactor(f);
        const int previewPasses = preview ? passesForFactor(t) : 0;
        for (int p = 0; p < passes; ++p) {
            const Pass& pass = kPasses[p];
            const qint64 columns = passCount(width, pass.xs, pass.dx);
            const qint64 rows = passCount(height, pass.ys, pass.dy);
            if (columns == 0 || rows == 0)
                continue;
            std::fill(filtered.begin(), filtered.end(), 0);
            passPixels.resize(size_t(columns) * size_t(c));
            const bool fillsRows = p == 1 || p == 3 || p == 5; // passes 2, 4 and 6
            const bool inPreview = p < previewPasses;
            for (qint64 r = 0; r < rows; ++r) {
                const qint64 y = pass.ys + r * pass.dy;
                const int target = int(y / f);
                if (fillsRows) {
                    plane.getData(planeRow(plane.width, target), buffer.data(), rowBytes, format);
                    if (inPreview)
                        preview->getData(planeRow(preview->width, int(y / t)), previewBuffer.data(),
                                         previewRowBytes, format);
                }
                readRow(columns);
                for (qint64 j = 0; j < columns; ++j)
                    dec.pixel(filtered.data(), j, passPixels.data() + j * c);
                for (qint64 j = 0; j < columns; ++j) {
                    const qint64 x = pass.xs + j * pass.dx;
                    std::memcpy(buffer.data() + (x / f) * c, passPixels.data() + j * c, sizeof(E) * size_t(c));
                }
                plane.setData(planeRow(plane.width, target), buffer.data(), rowBytes, format);
                if (inPreview) {
                    for (qint64 j = 0; j < columns; ++j) {
                        const qint64 x = pass.xs + j * pass.dx;
                        std::memcpy(previewBuffer.data() + (x / t) * c, passPixels.data() + j * c,
                                    sizeof(E) * size_t(c));
                    }
                    preview->setData(planeRow(preview->width, int(y / t)), previewBuffer.data(), previewRowBytes,
                                     format);
                }
                stage.step();
            }
        }
    }
    if (!dec.hasAlpha) {
        plane.channelWO(ChannelAlpha)->fillRectMax(plane.bounds());
        if (preview)
            preview->channelWO(ChannelAlpha)->fillRectMax(preview->bounds());
    }
}

void PngFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress)
{
    SetCodec(std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, cgbi ? 1 : 0, -1));
    const unsigned layout = (colorModel == 2 ? RGBLayout : GrayLayout) | AlphaBit;
    PixelPlane full(layout, elementType, QSize(int(width), int(height)), CMM::ProfilePtr());
    const int t = reductionFactor(width, height, size);
    PixelPlane small(layout, elementType, QSize(int(reduced(width, t)), int(reduced(height, t))), CMM::ProfilePtr());
    plane.swap(full);
    preview.swap(small);
    if (bitDepth == 16)
        decode<std::uint16_t>(plane, 1, &preview, t, progress);
    else
        decode<std::uint8_t>(plane, 1, &preview, t, progress);
}

void PngFileStruct::ReadImage(PixelPlane& plane, int factor, ProgressData* progress)
{
    SetCodec(std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, cgbi ? 1 : 0, -1));
    const unsigned layout = (colorModel == 2 ? RGBLayout : GrayLayout) | AlphaBit;
    PixelPlane fresh(layout, elementType, QSize(int(reduced(width, factor)), int(reduced(height, factor))),
                     CMM::ProfilePtr());
    plane.swap(fresh);
    if (bitDepth == 16)
        decode<std::uint16_t>(plane, factor, nullptr, 1, progress);
    else
        decode<std::uint8_t>(plane, factor, nullptr, 1, progress);
}

template <typename E>
void PngFileStruct::writeRows(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress)
{
    auto codec = std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, 0, level);
    SetCodec(codec);
    const unsigned layout = (colorModel == 2 ? RGBLayout : GrayLayout) | (alphaKept ? AlphaBit : 0);
    const PixelFormat format(layout, ElementTraits<E>::code);
    const int c = format.count;
    const qint64 values = qint64(plane.width) * c;
    const auto put = [&](const E* data, qint64 values) {
        if constexpr (sizeof(E) == 2)
            WriteU16s(data, int(values));
        else
            WriteBytes(data, int(values));
    };
    ProgressStage stage(progress, plane.height);
    RowBand band(const_cast<PixelPlane&>(plane), format, false); // reads only
    if (!interlaceMethod) {
        for (int y = 0; y < plane.height; ++y) {
            put(reinterpret_cast<const E*>(band.row(y)), values);
            stage.step();
        }
    } else {
        std::vector<E> packed(static_cast<size_t>(values));
        for (const Pass& pass : kPasses) {
            const qint64 columns = passCount(plane.width, pass.xs, pass.dx);
            const qint64 rows = passCount(plane.height, pass.ys, pass.dy);
            if (columns == 0 || rows == 0)
                continue;
            for (qint64 r = 0; r < rows; ++r) {
                const E* full = reinterpret_cast<const E*>(band.row(int(pass.ys + r * pass.dy)));
                for (qint64 j = 0; j < columns; ++j)
                    std::memcpy(packed.data() + j * c, full + (pass.xs + j * pass.dx) * c, sizeof(E) * size_t(c));
                put(packed.data(), columns * c);
                stage.step();
            }
            codec->Begin();
        }
    }
    codec->Finish();
    if (idatRemaining > 0) {
        WriteU32(idatRemaining);
        WriteU32(pngChunk("IDAT"));
        BaseReadWrite::RawWriteBytes(idatBuffer.data(), idatRemaining);
        WriteU32(crc);
        idatRemaining = 0;
    }
}

void PngFileStruct::WriteImage(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress)
{
    writeRows<std::uint8_t>(plane, alphaKept, level, progress);
}

void PngFileStruct::WriteImage16(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress)
{
    writeRows<std::uint16_t>(plane, alphaKept, level, progress);
}

} // namespace Qorva::Document::FileFormat

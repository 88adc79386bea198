#include "formats/tiff/TiffYCbCrCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffFileStruct.h"

#include <algorithm>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

int checkedSubsampling(int s)
{
    if (s != 1 && s != 2 && s != 4)
        throwFileFormatError("Damaged file!");
    return s;
}

} // namespace

YCbCrRows::YCbCrRows(const TiffCodec& codec_, int h, int v)
    : subH(checkedSubsampling(h)), subV(checkedSubsampling(v)), codec(codec_)
{
}

void YCbCrRows::begin()
{
    const int bits = std::clamp(int(codec.bitsPerSample), 1, 16);
    maxValue = (1 << bits) - 1;
    centre = float((1 << bits) + 1) / 2;
    const qint64 units64 = (qint64(codec.width) + subH - 1) / subH;
    // Three bytes a pixel are written whatever the sample count; the row is at least that wide.
    const qint64 perPixel = std::max<qint64>(3, (qint64(codec.samplesPerPixel) * codec.bitsPerSample + 7) / 8);
    rowStride = int(TiffCodec::checkedSize(units64 * subH * perPixel * subV) / subV);
    units = int(units64);
    rowBuffer.assign(size_t(rowStride) * size_t(subV), 0);
    unitBytes.assign(size_t(units) * size_t(subH * subV + 2), 0);
    rowsDone = 0;
    rowIndex = -1;
}

bool YCbCrRows::decodeBlockRow(const std::function<int(void*, int)>& fetch)
{
    const int unitSize = subH * subV + 2;
    const int want = int(unitBytes.size());
    if (fetch(unitBytes.data(), want) < want)
        return false;
    const int perPixel = rowStride / std::max(1, units * subH);
    for (int u = 0; u < units; ++u) {
        const quint8* unit = unitBytes.data() + size_t(u) * size_t(unitSize);
        const float cb = float(unit[subH * subV]) - 128;
        const float cr = float(unit[subH * subV + 1]) - 128;
        for (int j = 0; j < subV; ++j) {
            quint8* row = rowBuffer.data() + size_t(j) * size_t(rowStride);
            for (int k = 0; k < subH; ++k) {
                const float y = float(unit[j * subH + k]) - 128;
                quint8* px = row + size_t(u * subH + k) * size_t(perPixel);
                auto level = [this](float v) { return quint8(std::clamp(int(v + centre), 0, maxValue)); };
                px[0] = level(y + 1.402f * cr);
                px[1] = level(y - 0.34414f * cb - 0.71414f * cr);
                px[2] = level(y + 1.772f * cb);
            }
        }
    }
    return true;
}

int YCbCrRows::read(quint8* out, int count, const std::function<int(void*, int)>& fetch)
{
    const int rowBytes = codec.rowBytes;
    if (rowBytes <= 0 || count <= 0 || rowBuffer.empty())
        return 0;
    int delivered = 0;
    try {
        while (delivered < count) {
            if (rowsDone > rowIndex) {
                if (!decodeBlockRow(fetch))
                    break;
                rowIndex += subV;
            }
            const int n = std::min(count - delivered, rowBytes);
            const quint8* src = rowBuffer.data() + size_t(rowsDone - rowIndex - 1 + subV) * size_t(rowStride);
            const int copy = std::min(n, rowStride);
            std::memcpy(out + delivered, src, size_t(copy));
            if (n > copy)
                std::memset(out + delivered + copy, 0, size_t(n - copy));
            ++rowsDone;
            delivered += n;
        }
    } catch (const FileFormatError&) {
        // The bytes delivered so far.
    }
    return delivered;
}

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* tiff) : TiffCodec(tiff), ycc(*this, tiff->ycbcrSubH, tiff->ycbcrSubV) {}

void TiffYCbCrCodec::Begin()
{
    ycc.begin();
}

int TiffYCbCrCodec::ReadBytes(void* buffer, int count)
{
    return ycc.read(static_cast<quint8*>(buffer), count,
                    [this](void* bytes, int n) { return TiffCodec::ReadBytes(bytes, n); });
}

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* tiff)
    : TiffLZWCodec(tiff), ycc(*this, tiff->ycbcrSubH, tiff->ycbcrSubV)
{
}

void TiffLZWYCbCrCodec::Begin()
{
    TiffLZWCodec::Begin();
    ycc.begin();
}

int TiffLZWYCbCrCodec::ReadBytes(void* buffer, int count)
{
    return ycc.read(static_cast<quint8*>(buffer), count,
                    [this](void* bytes, int n) { return TiffLZWCodec::ReadBytes(bytes, n); });
}

} // namespace Qorva::Document::FileFormat::Codecs

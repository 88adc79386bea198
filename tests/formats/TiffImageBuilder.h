#pragma once
// Builds one-directory TIFF images for the reader tests: the geometry and sample tags of an image
// and its strips or tiles as given bytes, in either byte order.
#include "TiffBuilder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace TestTiff {

struct Image
{
    bool little = true;
    quint32 width = 1;
    quint32 height = 1;
    int bits = 8;
    int spp = 1;
    int photometric = 1; // -1: no tag
    int compression = 1;
    int planar = 1;
    int predictor = 1;
    int sampleFormat = 1;
    int orientation = 0;  // 0: no tag
    quint32 rowsPerStrip = 0; // 0: no tag
    qint64 tileWidth = -1; // each tag written when not negative; tiled when both are
    qint64 tileLength = -1;
    int tileDepth = -1; // TileDepth tag when not negative
    std::vector<quint16> extraSamples;
    std::vector<quint16> colorMap; // all reds, then greens, then blues
    std::vector<QByteArray> blocks;
    int offsetsGiven = -1; // fewer offsets than blocks when >= 0
};

// The bytes of values of type T in the image's byte order.
template <typename T>
QByteArray samples(bool little, const std::vector<T>& values)
{
    QByteArray out;
    for (T v : values) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        if (!little)
            std::reverse(b, b + sizeof(T));
        out.append(b, int(sizeof(T)));
    }
    return out;
}

inline QByteArray build(const Image& im)
{
    Builder b(im.little);
    std::vector<quint32> offsets, counts;
    for (const QByteArray& block : im.blocks) {
        offsets.push_back(b.data(block));
        counts.push_back(quint32(block.size()));
        if (b.bytes.size() % 2)
            b.data(QByteArray(1, '\0'));
    }
    if (im.offsetsGiven >= 0) {
        offsets.resize(size_t(im.offsetsGiven));
        counts.resize(size_t(im.offsetsGiven));
    }
    std::vector<Entry> e;
    const auto shortTag = [&](quint16 tag, const std::vector<quint16>& v) {
        if (v.size() <= 2)
            e.push_back({tag, 3, quint32(v.size()), b.field16(v[0], v.size() > 1 ? v[1] : 0)});
        else
            e.push_back({tag, 3, quint32(v.size()), b.field32(b.shorts(v))});
    };
    const auto longTag = [&](quint16 tag, const std::vector<quint32>& v) {
        if (v.size() == 1)
            e.push_back({tag, 4, 1, b.field32(v[0])});
        else
            e.push_back({tag, 4, quint32(v.size()), b.field32(b.longs(v))});
    };
    const bool tiled = im.tileWidth >= 0 && im.tileLength >= 0;
    longTag(256, {im.width});
    longTag(257, {im.height});
    shortTag(258, std::vector<quint16>(size_t(std::max(im.spp, 1)), quint16(im.bits)));
    shortTag(259, {quint16(im.compression)});
    if (im.photometric >= 0)
        shortTag(262, {quint16(im.photometric)});
    if (!tiled && !offsets.empty())
        longTag(273, offsets);
    if (im.orientation)
        shortTag(274, {quint16(im.orientation)});
    shortTag(277, {quint16(im.spp)});
    if (im.rowsPerStrip)
        longTag(278, {im.rowsPerStrip});
    if (!tiled && !counts.empty())
        longTag(279, counts);
    shortTag(284, {quint16(im.planar)});
    if (im.predictor != 1)
        shortTag(317, {quint16(im.predictor)});
    if (!im.colorMap.empty())
        shortTag(320, im.colorMap);
    if (im.tileWidth >= 0)
        longTag(322, {quint32(im.tileWidth)});
    if (im.tileLength >= 0)
        longTag(323, {quint32(im.tileLength)});
    if (tiled) {
        if (!offsets.empty()) {
            longTag(324, offsets);
            longTag(325, counts);
        }
    }
    if (!im.extraSamples.empty())
        shortTag(338, im.extraSamples);
    if (im.tileDepth >= 0)
        longTag(32998, {quint32(im.tileDepth)});
    if (im.sampleFormat != 1)
        shortTag(339, std::vector<quint16>(size_t(std::max(im.spp, 1)), quint16(im.sampleFormat)));
    std::sort(e.begin(), e.end(), [](const Entry& x, const Entry& y) { return x.tag < y.tag; });
    b.setFirst(b.directory(e));
    return b.bytes;
}

} // namespace TestTiff

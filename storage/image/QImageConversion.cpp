#include "storage/image/QImageConversion.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/PixelTransfer_p.h"
#include "storage/ops/Scaling.h"
#include "storage/core/StorageLog.h"

#include <QPixmap>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// Resources of a static library are registered by hand.
static void registerStorageResources()
{
    Q_INIT_RESOURCE(storage);
}

namespace Qorva::DataStorage {

namespace {

QVector<QRgb> greyTable()
{
    QVector<QRgb> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = 0xFF000000u + std::uint32_t(i) * 0x010101u;
    return t;
}

int roundedHalfAway(double v)
{
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

QSize thumbnailSize(int width, int height, int maxSize)
{
    const double r = double(width) / double(height);
    if (r >= 1.0)
        return {maxSize, std::max(1, roundedHalfAway(maxSize / r))};
    return {std::max(1, roundedHalfAway(maxSize * r)), maxSize};
}

template <typename T>
int rampIndex(T v)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return v;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return v / 257;
    else {
        // Values outside 0..1 (and NaN) stay inside the ramp.
        const double scaled = double(v) * 255.0;
        if (!(scaled > 0.0))
            return 0;
        return scaled >= 255.0 ? 255 : roundedHalfAway(scaled);
    }
}

std::uint32_t average(std::uint32_t a, std::uint32_t b)
{
    return (((a ^ b) >> 1) & 0x7F7F7F7Fu) + (a & b);
}

} // namespace

bool toQImage(QImage& image, CMM::ProfilePtr targetProfile, const PixelPlane& plane, bool trueColor)
{
    if (plane.width <= 0 || plane.height <= 0) {
        image = QImage();
        return true;
    }
    PixelFormat srcFormat = plane.pixelFormat(LevelChannelsMask);
    const bool hasAlpha = plane.hasChannel(ChannelAlpha);
    QImage::Format qformat;
    if (plane.hasChannel(ChannelIndexed) && !trueColor) {
        qformat = QImage::Format_Indexed8;
    } else if (plane.hasChannel(ChannelGray) && !trueColor) {
        qformat = QImage::Format_Indexed8;
        if (hasAlpha) {
            if (plane.channel(ChannelAlpha)->isUniform(nullptr))
                srcFormat.removeChannel(ChannelAlpha);
            else
                qformat = QImage::Format_ARGB32;
        }
    } else if (srcFormat.count == 1 && !trueColor) {
        qformat = QImage::Format_Indexed8;
    } else {
        qformat = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    QImage result(plane.width, plane.height, qformat);
    result.fill(0);
    PixelFormat dstFormat;
    if (qformat == QImage::Format_Indexed8) {
        dstFormat.addChannel(srcFormat.count > 0 ? srcFormat.entries[0].channelId : ChannelGray, ElementU8);
        if (plane.hasChannel(ChannelIndexed) && plane.palette) {
            const int n = int(std::clamp<std::int64_t>(plane.palette->count, 0, 256));
            QVector<QRgb> colours(n);
            for (int i = 0; i < n; ++i)
                colours[i] = plane.palette->colors[i];
            result.setColorTable(colours);
        } else {
            result.setColorTable(greyTable());
        }
    } else {
        dstFormat.setBGRA8();
    }
    const sXFormSettings settings{0, -1, nullptr, -1};
    const CMM::ProcessingPtr processing = getCMMProcessing(srcFormat, plane.profile, dstFormat, targetProfile, settings);
    if (processing)
        plane.getConverted(plane.bounds(), result.bits(), unsigned(result.bytesPerLine()), *processing);
    else
        plane.getData(plane.bounds(), result.bits(), unsigned(result.bytesPerLine()), dstFormat);
    image = result;
    return true;
}

bool fromQImage(PixelPlane& plane, const QImage& image)
{
    PixelFormat format;
    QImage work = image;
    if (image.format() == QImage::Format_Indexed8 && image.isGrayscale()) {
        format.addChannel(ChannelGray, ElementU8);
    } else {
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        format.setBGRA8();
    }
    PixelFormat planeFormat = format;
    const bool addAlpha = format.index[ChannelAlpha] < 0;
    if (addAlpha)
        planeFormat.addChannel(ChannelAlpha, ElementU8);
    PixelPlane fresh(planeFormat, work.size(), {});
    fresh.setData(fresh.bounds(), work.constBits(), unsigned(work.bytesPerLine()), format);
    if (addAlpha) {
        PixelFormat alpha;
        alpha.addChannel(ChannelAlpha, ElementU8);
        const std::uint8_t opaque = 255;
        fresh.fillRect(fresh.bounds(), &opaque, alpha);
    }
    plane.swap(fresh);
    return true;
}

QImage scaledImageToSize(const QImage& src, int width, int height)
{
    if (src.isNull())
        return QImage();
    const QImage work = (src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32)
                            ? src
                            : src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    width = std::max(width, 1);
    height = std::max(height, 1);
    QImage out(width, height, work.format());
    const long long stepX = ((long long)work.width() << 8) / width;
    const long long stepY = ((long long)work.height() << 8) / height;
    const int lastX = work.width() - 1, lastY = work.height() - 1;
    for (int r = 0; r < height; ++r) {
        const int y0 = std::min(int((stepY / 4 + r * stepY) >> 8), lastY);
        const int y1 = std::min(int((stepY / 4 + stepY / 2 + r * stepY) >> 8), lastY);
        const auto* top = reinterpret_cast<const std::uint32_t*>(work.constScanLine(y0));
        const auto* bottom = reinterpret_cast<const std::uint32_t*>(work.constScanLine(y1));
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(r));
        for (int c = 0; c < width; ++c) {
            const int x0 = std::min(int((stepX / 4 + c * stepX) >> 8), lastX);
            const int x1 = std::min(int(((3 * stepX) / 4 + c * stepX) >> 8), lastX);
            row[c] = average(average(top[x0], top[x1]), average(bottom[x0], bottom[x1]));
        }
    }
    return out;
}

QImage scaledImage(const QImage& src, int maxSize)
{
    const int larger = std::max(src.width(), src.height());
    if (larger == maxSize)
        return src.copy();
    if (larger <= 0)
        return QImage();
    const double f = double(maxSize) / double(larger);
    return scaledImageToSize(src, roundedHalfAway(src.width() * f), roundedHalfAway(src.height() * f));
}

void channelImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to)
{
    if (channel.width <= 0 || channel.height <= 0) {
        out = QImage();
        return;
    }
    std::uint32_t ramp[256];
    const QRgb f = from.rgba(), t = to.rgba();
    for (int i = 0; i < 256; ++i) {
        std::uint32_t c = 0;
        for (int shift : {24, 16, 8, 0}) {
            const std::uint32_t a = (f >> shift) & 0xFFu, b = (t >> shift) & 0xFFu;
            c |= ((b * std::uint32_t(i) + a * std::uint32_t(255 - i) + 127u) / 255u) << shift;
        }
        ramp[i] = c;
    }
    QImage image(channel.width, channel.height, QImage::Format_RGB32);
    dispatchElementType(channel.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const Transfer::Tiles tiles = Transfer::tilesOf(channel.bounds());
        for (int ty = tiles.y0; ty < tiles.y1; ++ty)
            for (int tx = tiles.x0; tx < tiles.x1; ++tx) {
                const RectT<int> part = RectT<int>::intersected(Transfer::tileRect(tx, ty), channel.bounds());
                DataChannel::TileReadOnly reader(&channel, channel.tileIndex(tx, ty));
                const auto* e = static_cast<const T*>(reader.data);
                for (int y = part.y1; y < part.y2; ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                    for (int x = part.x1; x < part.x2; ++x)
                        row[x] = ramp[rampIndex(e[Transfer::inTile(x, y)])];
                }
            }
    });
    out = image;
}

bool channelThumbnail(QImage& out, const DataChannel& channel, const QColor& color, int maxSize)
{
    const int larger = std::max(channel.width, channel.height);
    if (larger <= maxSize || channel.width <= 0 || channel.height <= 0) {
        channelImage(out, channel, Qt::black, color);
        return true;
    }
    const QSize thumb = thumbnailSize(channel.width, channel.height, maxSize);
    QImage picture;
    if (2 * maxSize < larger) {
        DataChannel small(thumb * 2, channel.type);
        scaleNearest(small, channel, small.bounds(), channel.bounds(), nullptr);
        channelImage(picture, small, Qt::black, color);
    } else {
        channelImage(picture, channel, Qt::black, color);
    }
    out = scaledImage(picture, maxSize);
    return true;
}

bool planeThumbnail(QImage& out, const PixelPlane& plane, int maxSize)
{
    const unsigned mask = plane.channelMask(AllChannelsMask);
    if (mask != 0 && (mask & (mask - 1)) == 0)
        return channelThumbnail(out, *plane.channel(__builtin_ctz(mask)), Qt::white, maxSize);
    const int larger = std::max(plane.width, plane.height);
    if (larger <= maxSize)
        return toQImage(out, {}, plane, true);
    const QSize thumb = thumbnailSize(plane.width, plane.height, maxSize);
    QImage rendered;
    bool ok;
    if (2 * maxSize < larger) {
        // Each channel keeps its own element type, which the scaler needs.
        PixelPlane small(0u, plane.type, thumb * 2, plane.profile);
        for (ChannelMaskIterator it(mask & 0x1fffeu); !it.done(); ++it) {
            const DataChannel& from = *plane.channel(*it);
            small.addChannel(*it, from.type);
            scaleNearest(*small.channelRW(*it), from, small.bounds(), from.bounds(), nullptr);
        }
        ok = toQImage(rendered, {}, small, true);
    } else {
        ok = toQImage(rendered, {}, plane, true);
    }
    if (!ok)
        return false;
    out = scaledImage(rendered, maxSize);
    return true;
}

QCursor loadCursor(const char* name, int hotX, int hotY)
{
    static std::once_flag registered;
    std::call_once(registered, registerStorageResources);
    QPixmap pixmap(QStringLiteral(":/cursors/") + QString::fromUtf8(name));
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + QString::fromUtf8(name));
    if (pixmap.isNull()) {
        qCCritical(logCategoryDs, "Resource '%s' not found (searched: :/cursors and :/cursors/Resources)\n", name);
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace Qorva::DataStorage

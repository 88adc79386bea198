#include "workspace/brushes/SmudgeTool.h"

#include "storage/core/ElementTraits.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Qorva {

using DataStorage::ChannelAlpha;
using Detail::RectT;

namespace {

constexpr int kFull = 65535;

// One channel of the smudge step: the load moves toward the image by (100 - K) percent, and the
// image takes the new load by the tip's coverage J.
template <typename E>
void mixChannel(E& image, E& loaded, int K, int J)
{
    if constexpr (std::is_same_v<E, float>) {
        const float next = ((100 - K) * image + K * loaded) / 100.0f;
        loaded = next;
        image = (J * next + (kFull - J) * image) / float(kFull);
    } else {
        const std::int64_t next = ((100 - K) * std::int64_t(image) + K * std::int64_t(loaded)) / 100;
        loaded = E(next);
        image = E((J * next + (kFull - J) * std::int64_t(image)) / kFull);
    }
}

} // namespace

SmudgeTool::SmudgeTool(int viewportIndex, QObject* parent)
    : BrushTool(viewportIndex, parent)
{
    minSize = 1;
    maxSize = 300;
}

SmudgeTool::~SmudgeTool() { StopJob(); }

void SmudgeTool::setDefaults() { resetDefaults(0.5f); }

DataStorage::PixelFormat SmudgeTool::smudgeFormat() const
{
    unsigned mask = beforePlane.channelMask(DataStorage::AllChannelsMask);
    if (!premultiplied)
        mask &= ~(1u << ChannelAlpha);
    const int planeType = beforePlane.pixelType();
    const int type = premultiplied ? DataStorage::ElementFloat
        : planeType == DataStorage::ElementU8 ? DataStorage::ElementU16
                                               : planeType;
    return DataStorage::PixelFormat(mask, type);
}

template <typename E>
void SmudgeTool::premultiply(E* pixels, std::size_t count, bool divide) const
{
    if (!premultiplied)
        return;
    const int alphaAt = format.index[ChannelAlpha];
    if (alphaAt < 0)
        return;
    const int channels = format.count;
    for (std::size_t i = 0; i < count; ++i) {
        E* px = pixels + i * std::size_t(channels);
        const E a = px[alphaAt];
        if (divide && !(a >= E(1e-6)))
            continue;
        for (int c = 0; c < channels; ++c) {
            const int id = format.entries[c].channelId;
            if (id < DataStorage::ChannelGray || id > DataStorage::ChannelIndexed)
                continue;
            px[c] = divide ? px[c] / a : px[c] * a;
        }
    }
}

void SmudgeTool::StrokePoint(const BrushEvent& e)
{
    if (e.kind != BrushEvent::Press || !strokeActive)
        return;
    startPending = true;
    startX = int(std::trunc(e.x));
    startY = int(std::trunc(e.y));
    const DataStorage::DataChannel* alpha = beforePlane.channel(ChannelAlpha);
    std::array<unsigned char, 8> value{};
    premultiplied = alpha && !alpha->isUniform(value.data());
    format = smudgeFormat();
    const int size = brush.size;
    loadSize = size;
    const std::size_t pixels = std::size_t(size) * std::size_t(size);
    load.assign(pixels * std::size_t(format.bytesPerPixel), 0);
    loadValid.assign(pixels, 0);
    const RectT<int> square{startX - size / 2, startY - size / 2, startX - size / 2 + size, startY - size / 2 + size};
    const RectT<int> inside = RectT<int>::intersected(square, workPlane.bounds());
    if (inside.isEmpty())
        return;
    const std::size_t rowBytes = std::size_t(size) * std::size_t(format.bytesPerPixel);
    unsigned char* at = load.data() + std::size_t(inside.y1 - square.y1) * rowBytes
        + std::size_t(inside.x1 - square.x1) * std::size_t(format.bytesPerPixel);
    workPlane.getData(inside, at, unsigned(rowBytes), format);
    for (int y = inside.y1; y < inside.y2; ++y) {
        for (int x = inside.x1; x < inside.x2; ++x)
            loadValid[std::size_t(y - square.y1) * std::size_t(size) + std::size_t(x - square.x1)] = 1;
    }
    if (premultiplied)
        premultiply(reinterpret_cast<float*>(load.data()), pixels, false);
}

void SmudgeTool::StrokeSegment(const BrushEvent& p, const BrushEvent& c)
{
    if (!strokeActive || load.empty())
        return;
    if (p.x == c.x && p.y == c.y) {
        startPending = false;
        return;
    }
    const int size = loadSize;
    RectT<int> box{int(std::trunc(std::min(p.x, c.x) - size * 0.5)), int(std::trunc(std::min(p.y, c.y) - size * 0.5)),
                   int(std::trunc(std::max(p.x, c.x) + size * 0.5 + 1)),
                   int(std::trunc(std::max(p.y, c.y) + size * 0.5 + 1))};
    box.intersect(workPlane.bounds());
    if (box.isEmpty()) {
        startPending = false;
        return;
    }
    const int sx = startPending ? startX : int(std::trunc(p.x));
    const int sy = startPending ? startY : int(std::trunc(p.y));
    const int ex = int(std::trunc(c.x));
    const int ey = int(std::trunc(c.y));
    if (ex == sx && ey == sy) {
        startPending = true;
        startX = sx;
        startY = sy;
        return;
    }
    switch (format.commonType) {
    case DataStorage::ElementU16: smudgeSegment<std::uint16_t>(sx, sy, ex, ey, box); break;
    case DataStorage::ElementFloat: smudgeSegment<float>(sx, sy, ex, ey, box); break;
    default: break;
    }
    pendingRegion.add(tileAligned(box, workPlane.size()));
    startPending = false;
}

template <typename E>
void SmudgeTool::smudgeSegment(int sx, int sy, int ex, int ey, const RectT<int>& box)
{
    const std::size_t count = std::size_t(box.width()) * std::size_t(box.height());
    boxBuffer.resize(count * std::size_t(format.bytesPerPixel));
    const unsigned rowBytes = unsigned(box.width() * format.bytesPerPixel);
    workPlane.getData(box, boxBuffer.data(), rowBytes, format);
    E* pixels = reinterpret_cast<E*>(boxBuffer.data());
    premultiply(pixels, count, false);

    const int dx = std::abs(ex - sx);
    const int dy = std::abs(ey - sy);
    const int stepX = ex > sx ? 1 : -1;
    const int stepY = ey > sy ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    int error = 2 * minor - (2 * major) / 2;
    int x = sx;
    int y = sy;
    for (int i = 0; i < major; ++i) {
        if (error >= 0) {
            (xMajor ? y : x) += xMajor ? stepY : stepX;
            error -= 2 * major;
        }
        (xMajor ? x : y) += xMajor ? stepX : stepY;
        error += 2 * minor;
        smudgeStep(pixels, box, x, y);
    }

    premultiply(pixels, count, true);
    workPlane.setData(box, boxBuffer.data(), rowBytes, format);
}

template <typename E>
void SmudgeTool::smudgeStep(E* pixels, const RectT<int>& box, int qx, int qy)
{
    const int size = loadSize;
    const RectT<int> square{qx - size / 2, qy - size / 2, qx - size / 2 + size, qy - size / 2 + size};
    const RectT<int> r = RectT<int>::intersected(square, box);
    if (r.isEmpty())
        return;
    tip.setStampPosition(size * 0.5, size * 0.5);
    const int K = int(std::lround(strengthValue * 100));
    const int channels = format.count;
    E* loaded = reinterpret_cast<E*>(load.data());
    for (int y = r.y1; y < r.y2; ++y) {
        const int j = y - square.y1;
        for (int x = r.x1; x < r.x2; ++x) {
            const int k = x - square.x1;
            const int J = tip.cell(tip.gridWidth / 2 + k - tip.anchorX, tip.gridHeight / 2 + j - tip.anchorY);
            if (J <= 0)
                continue;
            const std::size_t pos = std::size_t(k) + std::size_t(j) * std::size_t(size);
            E* image = pixels + (std::size_t(y - box.y1) * std::size_t(box.width()) + std::size_t(x - box.x1)) * channels;
            E* carried = loaded + pos * std::size_t(channels);
            if (loadValid[pos]) {
                for (int c = 0; c < channels; ++c)
                    mixChannel(image[c], carried[c], K, J);
            } else {
                std::copy(image, image + channels, carried);
                loadValid[pos] = 1;
            }
        }
    }
}

void SmudgeTool::Detach()
{
    BrushTool::Detach();
    load.clear();
    load.shrink_to_fit();
    loadValid.clear();
    loadValid.shrink_to_fit();
    boxBuffer.clear();
    boxBuffer.shrink_to_fit();
}

void SmudgeTool::Retranslate()
{
    if (panel)
        retranslateRows("Common", "SmudgeTool", "SmudgeTool_HINT_Strength", nullptr);
}

} // namespace Qorva

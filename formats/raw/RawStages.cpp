#include "formats/raw/RawStages.h"

#include "formats/FileFormatError.h"

#include "storage/functors/ApplyProcessing.h"
#include "storage/tiles/ChannelTileReader.h"
#include "storage/core/JobsPool.h"
#include "storage/core/ProgressData.h"
#include "storage/ops/Scaling.h"

#include <algorithm>
#include <array>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;

namespace {
constexpr int kAlphaId = 13;
constexpr int kTile = 64;

// Every channel id (1 to 30) the plane holds.
unsigned allChannels(const PixelPlane& plane)
{
    return plane.channelMask(0x7FFFFFFEu);
}

// Runs body(first, last) for bands of tile rows [first, last) of a plane of that size on the
// worker pool; the bands touch disjoint tiles.
template <class Body>
void forTileRowBands(const QSize& size, Body body)
{
    const unsigned rows = unsigned((size.height() + kTile - 1) / kTile);
    JobsPool::parallelFor(0, rows, [&](unsigned first, unsigned last) { body(int(first), int(last)); }, 1, 0);
}

// The per-channel shape: a nested stage, each colour channel an equal share of it, each channel's
// bands of tile rows in parallel (a functor from make(k) per band).
template <class MakeFunctor>
void eachColourChannel(PixelPlane& dst, const PixelPlane& src, ProgressData* progress, MakeFunctor make)
{
    const std::vector<int> ids = colourChannels(src);
    ProgressStage stage(progress);
    const int w = dst.size().width(), h = dst.size().height();
    int k = 0;
    for (int id : ids) {
        if (progress)
            progress->setStageWeight(1.0 / double(ids.size()));
        DataChannel* target = dst.channelRW(id);
        const DataChannel* source = src.channel(id);
        const int index = k++;
        forTileRowBands(dst.size(), [&](int first, int last) {
            if (progress && progress->isCancelled())
                return;
            auto fn = make(index);
            ProcessingTarget t;
            t.channel = target;
            t.region = Region(RectT<int>{ 0, first * kTile, w, std::min(h, last * kTile) });
            ProcessingSource s;
            s.channel = source;
            applyProcessing2(*fn, t, s, nullptr);
        });
        if (progress && progress->isCancelled())
            return;
    }
}

// A new plane with every channel of the old one, its size and the given element type, no profile.
PixelPlane newPlaneLike(const PixelPlane& old, int elementType)
{
    return PixelPlane(allChannels(old), elementType, old.size(), CMM::ProfilePtr());
}

// The walk of the matrix stages: tile by tile, row by row, in place on `channels` (or from
// `inputs` of another plane into them); kernel(in, out, index) per element.
template <size_t NIn, size_t NOut, class Kernel>
void walkTileRows(const QSize& size, const std::array<DataChannel*, NIn>& inputs,
                  const std::array<DataChannel*, NOut>& outputs, ProgressData* progress, Kernel& kernel,
                  int firstRow, int lastRow)
{
    std::vector<ChannelTileReader> readers;
    std::vector<ChannelTileWriter> writers;
    for (DataChannel* c : inputs)
        readers.emplace_back(c);
    for (DataChannel* c : outputs)
        writers.emplace_back(c);
    const int tilesX = (size.width() + kTile - 1) / kTile;
    std::array<const float*, NIn> in{};
    std::array<float*, NOut> out{};
    bool cancelled = progress && progress->isCancelled();
    for (int ty = firstRow; ty < lastRow && !cancelled; ++ty) {
        for (int tx = 0; tx < tilesX && !cancelled; ++tx) {
            const int tile[2] = { tx, ty };
            for (size_t i = 0; i < NIn; ++i) {
                readers[i].moveTo(tile);
                in[i] = static_cast<const float*>(readers[i].data());
            }
            for (size_t i = 0; i < NOut; ++i) {
                writers[i].moveTo(tile);
                out[i] = static_cast<float*>(writers[i].data());
            }
            const int w = std::min(kTile, size.width() - tx * kTile);
            const int h = std::min(kTile, size.height() - ty * kTile);
            if (w == kTile) {
                for (int i = 0; i < h * kTile; ++i)
                    kernel(in, out, i);
            } else {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        kernel(in, out, y * kTile + x);
            }
            cancelled = progress && progress->isCancelled();
        }
    }
    if (progress)
        progress->add((lastRow - firstRow) * tilesX);
}

template <size_t NIn, size_t NOut, class Kernel>
void walkTiles(const QSize& size, const std::array<DataChannel*, NIn>& inputs,
               const std::array<DataChannel*, NOut>& outputs, ProgressData* progress, Kernel kernel)
{
    const RectT<int> rect{0, 0, size.width(), size.height()};
    ProgressData::pushTileStage(progress, rect);
    // Bands of tile rows in parallel, each with readers and writers of its own; the progress
    // advances by the tiles of a band once it is done.
    forTileRowBands(size, [&](int firstRow, int lastRow) {
        walkTileRows(size, inputs, outputs, progress, kernel, firstRow, lastRow);
    });
    if (progress)
        progress->popStage();
}

// A 3 x N matrix in single precision.
template <int N>
struct Matrix3xN {
    float m[3][N];
    explicit Matrix3xN(const Matrix& a)
    {
        if (a.rows() != 3 || a.columns() != N)
            throw MatrixError("Matrix operator* error");
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < N; ++c)
                m[r][c] = float(a(r, c));
    }
    void apply(const float (&v)[N], float (&o)[3]) const
    {
        for (int r = 0; r < 3; ++r) {
            float s = 0.0f;
            for (int c = 0; c < N; ++c)
                s += m[r][c] * v[c];
            o[r] = s;
        }
    }
};

// The red, green and blue channels of a plane, for writing in place.
std::array<DataChannel*, 3> rgbChannels(PixelPlane& plane)
{
    return { plane.channelRW(2), plane.channelRW(3), plane.channelRW(4) };
}

void whiteBalance(PixelPlane& plane, const float multipliers[4], bool remove, ProgressData* progress)
{
    if (colourChannels(plane).size() > 4)
        return;
    eachColourChannel(plane, plane, progress, [&](int k) {
        const float f = remove ? 1.0f / multipliers[k] : multipliers[k];
        return DataProcessingPtr(new ProcessingWhiteBalance(f));
    });
}
} // namespace

void ProcessingToneCurve::process(void* dst, const Pointers& src, const int size[2], int)
{
    forEachElement(dst, src, size, [&](float& out, float in) { out = m_table->Interpolate(std::clamp(in, 0.0f, 1.0f)); });
}

void ProcessingGamma::process(void* dst, const Pointers& src, const int size[2], int)
{
    forEachElement(dst, src, size, [&](uint16_t& out, float in) {
        out = uint16_t(std::clamp(m_table->Interpolate(in), 0.0f, 1.0f) * 65535.0f);
    });
}

void ProcessingWhiteBalance::process(void* dst, const Pointers& src, const int size[2], int)
{
    forEachElement(dst, src, size, [&](float& out, float in) { out = m_factor * in; });
}

std::vector<int> colourChannels(const PixelPlane& plane)
{
    std::vector<int> ids;
    for (int id = 1; id <= 12; ++id)
        if (plane.hasChannel(id))
            ids.push_back(id);
    return ids;
}

void BuildLinearizationTable(CameraSensor& sensor)
{
    const float r = 1.0f / float(sensor.whiteLevel);
    sensor.linearizationTable.resize(65536);
    for (int i = 0; i < 65536; ++i)
        sensor.linearizationTable[size_t(i)] = float(i) * r;
}

void BuildToneTable(CameraSensor& sensor)
{
    sensor.toneTable.Fill(*sensor.toneCurve);
}

void Linearize(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    PixelPlane out = newPlaneLike(plane, ElementFloat);
    eachColourChannel(out, plane, progress, [&](int k) {
        const float black = size_t(k) < sensor.blackLevels.size() ? float(sensor.blackLevels[size_t(k)]) : 0.0f;
        return DataProcessingPtr(
            new ProcessingLinearize<-1>(&sensor.linearizationTable, black / float(sensor.whiteLevel)));
    });
    plane.swap(out);
}

void ApplyWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    whiteBalance(plane, multipliers, false, progress);
}

void RemoveWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress)
{
    whiteBalance(plane, multipliers, true, progress);
}

void ScaleRaw(PixelPlane& plane, float sx, float sy, ProgressData* progress)
{
    const int w = plane.size().width(), h = plane.size().height();
    const QSize size(int(float(w) * sx + 0.5f), int(float(h) * sy + 0.5f));
    const unsigned mask = plane.channelMask(0x3FFFEu);
    PixelPlane out(mask, plane.channelType(0), size, plane.profile);
    std::vector<int> ids;
    for (int id = 1; id <= 17; ++id)
        if (mask & (1u << id))
            ids.push_back(id);
    ProgressStage stage(progress);
    for (int id : ids) {
        if (progress)
            progress->setStageWeight(1.0 / double(ids.size()));
        scaleBicubic(*out.channelRW(id), *plane.channel(id), RectT<int>{0, 0, size.width(), size.height()},
                     RectT<int>{0, 0, w, h}, progress);
        if (progress && progress->isCancelled())
            throwFileFormatError("Canceled by user");
    }
    plane.swap(out);
}

void NeutralizeHighlights(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress)
{
    const Matrix m = ColorSpace_ProPhoto::Get().fromPCS * sensor.cameraToPCS;
    const std::vector<int> ids = colourChannels(plane);
    if (ids.size() == 4) {
        // The four-colour plane is walked but keeps its values.
        const std::array<DataChannel*, 4> channels = { plane.channelRW(3), plane.channelRW(5), plane.channelRW(6),
                                                      plane.channelRW(7) };
        walkTiles(plane.size(), std::array<DataChannel*, 0>{}, channels, progress, [](auto&, auto&, int) {});
        return;
    }
    const Matrix3xN<3> fwd(m);
    const Matrix3xN<3> back(Invert(m));
    walkTiles(plane.size(), std::array<DataChannel*, 0>{}, rgbChannels(plane), progress,
              [&](const std::array<const float*, 0>&, const std::array<float*, 3>& c, int i) {
                  const float r = c[0][i], g = c[1][i], b = c[2][i];
                  const float s = r * r + g * g + b * b;
                  if (s <= 1.5f)
                      return;
                  const float d = s - 1.5f;
                  const float k = 1.0f / (d * d * 0.5f + 1.0f);
                  float v[3];
                  fwd.apply({ r, g * (d / 1.5f + 1.0f), b }, v);
                  for (float& e : v)
                      e = 4.0f - (4.0f - e) * k;
                  float o[3];
                  back.apply(v, o);
                  c[0][i] = o[0];
                  c[1][i] = o[1];
                  c[2][i] = o[2];
              });
}

void CameraToProPhoto(PixelPlane& plane, const Matrix& cameraToPCS, ProgressData* progress)
{
    const std::vector<int> ids = colourChannels(plane);
    if (ids.size() > 4)
        return;
    const Matrix m = ColorSpace_ProPhoto::Get().fromPCS * cameraToPCS;
    if (ids.size() == 4) {
        const Matrix3xN<4> k(m);
        PixelPlane out((1u << 2) | (1u << 3) | (1u << 4) | (1u << kAlphaId), ElementFloat, plane.size(),
                       CMM::ProfilePtr());
        const std::array<DataChannel*, 4> in = { plane.channel(3), plane.channel(5), plane.channel(6),
                                                plane.channel(7) };
        walkTiles(plane.size(), in, rgbChannels(out), progress,
                  [&](const std::array<const float*, 4>& s, const std::array<float*, 3>& d, int i) {
                      float o[3];
                      k.apply({ s[0][i], s[1][i], s[2][i], s[3][i] }, o);
                      d[0][i] = o[0];
                      d[1][i] = o[1];
                      d[2][i] = o[2];
                  });
        plane.swap(out);
        return;
    }
    const Matrix3xN<3> k(m);
    walkTiles(plane.size(), std::array<DataChannel*, 0>{}, rgbChannels(plane), progress,
              [&](const std::array<const float*, 0>&, const std::array<float*, 3>& c, int i) {
                  float o[3];
                  k.apply({ c[0][i], c[1][i], c[2][i] }, o);
                  c[0][i] = o[0];
                  c[1][i] = o[1];
                  c[2][i] = o[2];
              });
}

void SetToneCurve(PixelPlane& plane, const raw_1d_table& toneTable, ProgressData* progress)
{
    PixelPlane out = newPlaneLike(plane, ElementFloat);
    eachColourChannel(out, plane, progress, [&](int) { return DataProcessingPtr(new ProcessingToneCurve(&toneTable)); });
    if (out.hasChannel(kAlphaId))
        out.channelRW(kAlphaId)->fillRectMax(out.bounds());
    plane.swap(out);
}

void FromProPhoto(PixelPlane& plane, ProgressData* progress)
{
    const Matrix3xN<3> k(ColorSpace_sRGB::Get().fromPCS * ColorSpace_ProPhoto::Get().toPCS);
    walkTiles(plane.size(), std::array<DataChannel*, 0>{}, rgbChannels(plane), progress,
              [&](const std::array<const float*, 0>&, const std::array<float*, 3>& c, int i) {
                  float o[3];
                  k.apply({ c[0][i], c[1][i], c[2][i] }, o);
                  c[0][i] = std::clamp(o[0], 0.0f, 1.0f);
                  c[1][i] = std::clamp(o[1], 0.0f, 1.0f);
                  c[2][i] = std::clamp(o[2], 0.0f, 1.0f);
              });
}

void SetGamma(PixelPlane& plane, const raw_1d_function& encoding, ProgressData* progress)
{
    auto table = std::make_unique<raw_1d_table>(4096);
    table->Fill(encoding);
    const DataProcessingPtr gamma(new ProcessingGamma(std::move(table)));
    PixelPlane out = newPlaneLike(plane, ElementU16);
    eachColourChannel(out, plane, progress, [&](int) { return gamma; });
    if (out.hasChannel(kAlphaId))
        out.channelRW(kAlphaId)->fillRectMax(out.bounds());
    plane.swap(out);
}

} // namespace Qorva::Document::FileFormat

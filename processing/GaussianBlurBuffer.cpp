#include "processing/GaussianBlurBuffer.h"

#include "storage/ops/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::DataStorage {

GaussWorkspace::GaussWorkspace(const QSize& size)
    : rowLength_(((std::max({size.width(), size.height(), 1}) - 1) / 4) * 4 + 4),
      a(std::size_t(64) * std::size_t(rowLength_)), b(std::size_t(64) * std::size_t(rowLength_)), sums_(64)
{}

namespace {

constexpr int Passes = 3;
constexpr float AlphaScale = 255.0f;

// One channel of an image: elements step apart, rows stride pixels apart.
template <typename E>
struct View
{
    E* data;
    int stride;
    int step;
    E& at(int x, int y) const { return data[(std::size_t(y) * std::size_t(stride) + std::size_t(x)) * std::size_t(step)]; }
};

template <typename E>
float storeValue(float v, bool clampFloat, E& out)
{
    if constexpr (std::is_same_v<E, std::uint8_t>) {
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        out = std::uint8_t(std::clamp(r, 0.0f, 255.0f));
    } else {
        out = clampFloat ? std::clamp(v, 0.0f, 1.0f) : v;
    }
    return v;
}

struct Reach
{
    int x, y;
};

// One axis over the columns of grid (its width in strips of 64): each column of from is gathered
// (weighted by alphaSrc / scale when given), box-filtered down its rows within bounds, and the
// result written transposed: column c, row j to the pixel (j + oy, c + ox) of to, inside clip, divided
// by the alpha plane where given.
template <typename Src, typename Dst>
bool blurStripPass(const View<const Src>& from, const View<Dst>& to, const View<const std::uint8_t>* alphaSrc,
                   const float* alphaPlane, int alphaRow, const BoxParams& axis, GaussWorkspace& ws,
                   const RectT<int>& grid, const RectT<int>& clip, const RectT<int>& bounds, int ox, int oy,
                   ProgressData* progress, bool clampFloat)
{
    ProgressStage stage(progress);
    const int i0 = grid.x1 / 64, i1 = std::max(i0 + 1, (grid.x2 + 63) / 64);
    const int j0 = grid.y1 / 64, j1 = std::max(j0 + 1, (grid.y2 + 63) / 64);
    const int tpad = ((bounds.height() - 1) / 4) * 4 + 4;
    if (progress) {
        if (progress->isCancelled())
            return false;
        progress->setSteps((i1 - i0) * (j1 - j0));
    }
    const auto kernel = cpuHasSSE() ? &boxBlurRowsSSE : &boxBlurRows;
    float* A = ws.A();
    float* B = ws.B();
    float* sums = ws.sums();
    for (int i = i0; i < i1; ++i) {
        const RectT<int> S = RectT<int>::intersected({64 * i, 64 * j0, 64 * i + 64, 64 * j1}, bounds);
        const int cols = S.width(), rows = S.height();
        if (cols <= 0 || rows <= 0)
            continue;
        for (int k = 0; k < rows; ++k)
            for (int c = 0; c < cols; ++c) {
                float v = float(from.at(S.x1 + c, S.y1 + k));
                if (alphaSrc)
                    v = (v * float(alphaSrc->at(S.x1 + c, S.y1 + k))) * (1.0f / AlphaScale);
                A[k * 64 + c] = v;
            }
        const int blocks = (rows + 63) / 64;
        if (axis.zeroSigma) {
            for (int b = 0; b < blocks; ++b)
                transposeRows(A, B, b, rows, cols, 64, tpad);
        } else {
            const int r = axis.radius;
            for (int p = 0; p < Passes; ++p) {
                const float* in = p % 2 == 0 ? A : B;
                float* out = p % 2 == 0 ? B : A;
                const bool last = p == Passes - 1;
                // The running sum at the virtual row -1, the rows beyond the ends repeating the ends.
                for (int c = 0; c < cols; ++c) {
                    auto x = [&](int k) { return in[std::clamp(k, 0, rows - 1) * 64 + c]; };
                    float inner = 0.0f;
                    for (int k = 0; k <= r - 2; ++k)
                        inner += x(k);
                    sums[c] = (float(r) * axis.wInner + axis.wOuter) * x(0) + axis.wInner * inner + axis.wOuter * x(r - 1);
                }
                for (int b = 0; b < blocks; ++b) {
                    kernel(in, out, sums, axis, b, rows, cols, 64, last ? tpad : 64, last);
                    if (progress) {
                        if (progress->isCancelled())
                            return false;
                        progress->step();
                    }
                }
            }
        }
        for (int c = 0; c < cols; ++c)
            for (int j = 0; j < rows; ++j) {
                const int x = S.y1 + j + oy, y = S.x1 + c + ox;
                if (x < clip.x1 || x >= clip.x2 || y < clip.y1 || y >= clip.y2)
                    continue;
                float v = B[c * tpad + j];
                if (alphaPlane) {
                    const float a = alphaPlane[std::size_t(y) * std::size_t(alphaRow) + std::size_t(x)] * (1.0f / AlphaScale);
                    if (std::fabs(a) > 9.999999974752427e-07f)
                        v /= a;
                }
                storeValue(v, clampFloat, to.at(x, y));
            }
    }
    return true;
}

// Both axes of one channel: along y into the transposed scratch image, then along x back into the
// destination, inside rect only.
template <typename Dst>
bool blurBufferChannel(const QSize& size, const View<const std::uint8_t>& src, const View<Dst>& dst,
                       const View<const std::uint8_t>* alphaSrc, const float* alphaPlane, float* scratch,
                       const BoxParams params[2], GaussWorkspace& ws, const RectT<int>& rect, const RectT<int>& bounds,
                       ProgressData* progress, bool clampFloat)
{
    ProgressStage stage(progress);
    const int mx = params[0].passes * params[0].radius, my = params[1].passes * params[1].radius;
    const RectT<int> E = RectT<int>::intersected({rect.x1 - mx, rect.y1 - my, rect.x2 + mx, rect.y2 + my}, bounds);
    const RectT<int> R = RectT<int>::intersected(rect, bounds);
    auto down = [](int v) { return (v / 64) * 64; };
    auto up = [](int v) { return ((v + 63) / 64) * 64; };
    RectT<int> W{down(E.x1), down(E.y1), up(E.x2), up(E.y2)};
    if (W.x2 == W.x1)
        W.x2 += 64;
    if (W.y2 == W.y1)
        W.y2 += 64;
    W.intersect(bounds);
    const int H = W.height();
    if (progress && progress->isCancelled())
        return false;
    if (progress)
        progress->setStageWeight(0.5);
    const View<float> scratchView{scratch, H, 1};
    if (!blurStripPass<std::uint8_t, float>(src, scratchView, alphaSrc, nullptr, 0, params[1], ws, E,
                                            {0, 0, H, W.width()}, bounds, -W.x1, -W.y1, progress, false))
        return false;
    if (progress && progress->isCancelled())
        return false;
    if (progress)
        progress->setStageWeight(0.5);
    const View<const float> fromScratch{scratch, H, 1};
    const RectT<int> scratchBounds{0, 0, H, W.width()};
    return blurStripPass<float, Dst>(fromScratch, dst, nullptr, alphaPlane, size.width(), params[0], ws, scratchBounds,
                                     R, scratchBounds, W.y1, W.x1, progress, clampFloat);
}

} // namespace

void gaussianBlurBuffer(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int channels,
                        const char* channelFlags, float* scratch, GaussWorkspace& workspace, BlurSigma sigma,
                        const RectT<int>& rect, const QSize& size, ProgressData* progress, bool clampFloat,
                        int alphaIndex)
{
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0 || channels <= 0)
        return;
    if (sigma.x <= 0.0f && sigma.y <= 0.0f) {
        if (src != dst)
            for (int y = 0; y < h; ++y)
                std::memmove(dst + std::size_t(y) * std::size_t(dstStride) * std::size_t(channels),
                             src + std::size_t(y) * std::size_t(srcStride) * std::size_t(channels),
                             std::size_t(w) * std::size_t(channels));
        return;
    }
    std::vector<float> ownScratch;
    if (!scratch) {
        ownScratch.assign(std::size_t(w) * std::size_t(h), 0.0f);
        scratch = ownScratch.data();
    }
    ProgressStage stage(progress);
    int count = 0;
    for (int c = 0; c < channels; ++c)
        count += channelFlags[c] != 0;
    BoxParams params[2];
    gaussBoxParams(params, sigma.x, sigma.y, Passes);
    const RectT<int> bounds{0, 0, w, h};
    const bool alpha = channels > 1 && alphaIndex >= 0 && alphaIndex < channels;
    std::vector<float> alphaPlane;
    const View<const std::uint8_t> alphaSrc{src + (alpha ? alphaIndex : 0), srcStride, channels};
    const RectT<int> R = RectT<int>::intersected(rect, bounds);
    auto cancelled = [&] { return progress && progress->isCancelled(); };

    if (alpha) {
        alphaPlane.assign(std::size_t(w) * std::size_t(h), 0.0f);
        if (channelFlags[alphaIndex]) {
            if (progress)
                progress->setStageWeight(1.0 / count);
            if (cancelled())
                return;
            if (!blurBufferChannel<float>(size, alphaSrc, View<float>{alphaPlane.data(), w, 1}, nullptr, nullptr,
                                          scratch, params, workspace, rect, bounds, progress, false))
                return;
        } else {
            const int mx = params[0].passes * params[0].radius, my = params[1].passes * params[1].radius;
            const RectT<int> g = RectT<int>::intersected({rect.x1 - mx, rect.y1 - my, rect.x2 + mx, rect.y2 + my}, bounds);
            for (int y = g.y1; y < g.y2; ++y)
                for (int x = g.x1; x < g.x2; ++x)
                    alphaPlane[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(alphaSrc.at(x, y));
        }
    }
    for (int c = 0; c < channels; ++c) {
        if (alpha && c == alphaIndex)
            continue;
        const View<const std::uint8_t> from{src + c, srcStride, channels};
        const View<std::uint8_t> to{dst + c, dstStride, channels};
        if (channelFlags[c]) {
            if (progress)
                progress->setStageWeight(1.0 / count);
            if (cancelled())
                return;
            if (!blurBufferChannel<std::uint8_t>(size, from, to, alpha ? &alphaSrc : nullptr,
                                                 alpha ? alphaPlane.data() : nullptr, scratch, params, workspace, rect,
                                                 bounds, progress, clampFloat))
                return;
        } else if (src != dst) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    to.at(x, y) = from.at(x, y);
        }
    }
    if (alpha) {
        const View<std::uint8_t> to{dst + alphaIndex, dstStride, channels};
        for (int y = R.y1; y < R.y2; ++y)
            for (int x = R.x1; x < R.x2; ++x)
                storeValue(alphaPlane[std::size_t(y) * std::size_t(w) + std::size_t(x)], false, to.at(x, y));
    }
}

} // namespace Qorva::DataStorage

#pragma once
// Running maxima and minima along straight lines of a row-major buffer after van Herk and
// Gil-Werman: a constant number of comparisons per point whatever the segment length, and the
// polygon pass sequences built from them.
#include "storage/core/ProgressData.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Qorva::DataStorage {

// The two operations. The value already held is a, the newcomer b; a comparison with NaN is false,
// so such a pair gives b.
template <typename T>
T& fmax(T& a, T& b)
{
    return a >= b ? a : b;
}
template <typename T>
T& fmin(T& a, T& b)
{
    return a <= b ? a : b;
}

template <typename T>
using ExtremumOp = T& (*)(T&, T&);

// One step vector of a line pass and its segment length: 2l + 1 points k (dx, dy), k = -l .. l.
struct LinePass
{
    int dx;
    int dy;
    int l;
};

template <typename T, ExtremumOp<T> Op>
class LinePasses
{
public:
    std::vector<T> paddedLine;
    std::vector<T> runBuffer;
    std::vector<T> paddedTile;

    void rowPass(int width, int height, const T* src, int l, T* dst, ProgressData* progress)
    {
        runLines(height, width, l, progress, [&](int y, auto&& line) {
            line(width, [&](int i) { return src[std::size_t(y) * width + i]; },
                 [&](int i, T v) { dst[std::size_t(y) * width + i] = v; });
        });
    }

    void columnPass(int width, int height, const T* src, int l, T* dst, ProgressData* progress)
    {
        runLines(width, height, l, progress, [&](int x, auto&& line) {
            line(height, [&](int i) { return src[x + std::size_t(i) * width]; },
                 [&](int i, T v) { dst[x + std::size_t(i) * width] = v; });
        });
    }

    // The periodic lines of step (Dx, Dy): (4,1), (2,1), (1,2), (1,4), their mirror images
    // (-4,1), (-2,1), (-1,2), (-1,4), and the diagonals (1,1), (-1,1).
    template <int Dx, int Dy>
    void periodicLinePass(int width, int height, const T* src, int l, T* dst, ProgressData* progress)
    {
        static_assert(Dy >= 1 && (Dx != 0), "steps point downwards");
        const int longest = PeriodicLines<Dx, Dy>::longest(width, height);
        const int count = PeriodicLines<Dx, Dy>::count(width, height);
        runLines(count, longest, l, progress, [&](int k, auto&& line) {
            int x0 = 0, y0 = 0, n = 0;
            PeriodicLines<Dx, Dy>::line(width, height, k, x0, y0, n);
            if (n <= 0)
                return;
            constexpr int wx = PeriodicLines<Dx, Dy>::walkX;
            constexpr int wy = PeriodicLines<Dx, Dy>::walkY;
            const std::ptrdiff_t start = std::ptrdiff_t(y0) * width + x0;
            const std::ptrdiff_t stride = std::ptrdiff_t(wy) * width + wx;
            line(n, [&](int i) { return src[start + i * stride]; }, [&](int i, T v) { dst[start + i * stride] = v; });
        });
    }

    void applyPolygon8(int width, int height, const T* src, int l1, int l2, int channels, T* dst,
                       ProgressData* progress)
    {
        const LinePass seq[] = {{1, 0, l1}, {0, 1, l1}, {1, 1, l2}, {-1, 1, l2}};
        applySequence(width, height, src, channels, dst, progress, l1 + l2, 0.25, seq);
    }
    void applyPolygon12(int width, int height, const T* src, int l1, int l3, int channels, T* dst,
                        ProgressData* progress)
    {
        const LinePass seq[] = {{2, 1, l3}, {1, 2, l3}, {-2, 1, l3}, {-1, 2, l3}, {0, 1, l1}, {1, 0, l1}};
        applySequence(width, height, src, channels, dst, progress, l1 + 2 * l3, 1.0 / 6.0, seq);
    }
    void applyPolygon16(int width, int height, const T* src, int l1, int l2, int l3, int channels, T* dst,
                        ProgressData* progress)
    {
        const LinePass seq[] = {{2, 1, l3},  {1, 1, l2},  {1, 2, l3}, {-2, 1, l3},
                                {-1, 1, l2}, {-1, 2, l3}, {0, 1, l1}, {1, 0, l1}};
        applySequence(width, height, src, channels, dst, progress, l1 + l2 + 2 * l3, 0.125, seq);
    }
    void applyPolygon24(int width, int height, const T* src, int l1, int l2, int l3, int l4, int channels, T* dst,
                        ProgressData* progress)
    {
        const LinePass seq[] = {{2, 1, l3},  {4, 1, l4},  {1, 1, l2},  {1, 2, l3}, {1, 4, l4},  {-2, 1, l3},
                                {-4, 1, l4}, {-1, 1, l2}, {-1, 2, l3}, {-1, 4, l4}, {0, 1, l1}, {1, 0, l1}};
        applySequence(width, height, src, channels, dst, progress, l1 + l2 + 2 * l3 + 4 * l4, 1.0 / 12.0, seq);
    }

    // One pass of the sequences, chosen by its step vector.
    void runPass(const LinePass& pass, int width, int height, T* buffer, ProgressData* progress)
    {
        switch (pass.dx * 16 + pass.dy) {
#define QORVA_PASS(dx, dy)                                                                                           \
    case (dx) * 16 + (dy):                                                                                           \
        periodicLinePass<dx, dy>(width, height, buffer, pass.l, buffer, progress);                                   \
        return;
            QORVA_PASS(4, 1)
            QORVA_PASS(2, 1)
            QORVA_PASS(1, 2)
            QORVA_PASS(1, 4)
            QORVA_PASS(-4, 1)
            QORVA_PASS(-2, 1)
            QORVA_PASS(-1, 2)
            QORVA_PASS(-1, 4)
            QORVA_PASS(1, 1)
            QORVA_PASS(-1, 1)
#undef QORVA_PASS
        case 16:
            rowPass(width, height, buffer, pass.l, buffer, progress);
            return;
        case 1:
            columnPass(width, height, buffer, pass.l, buffer, progress);
            return;
        default:
            return;
        }
    }

private:
    static int ceilDiv(int a, int b) { return a > 0 ? (a + b - 1) / b : 0; }

    // Start point and length of line k of a periodic direction, in the order the lines are taken.
    template <int Dx, int Dy>
    struct PeriodicLines
    {
        static constexpr bool diagonal = (Dx == 1 || Dx == -1) && Dy == 1;
        static constexpr bool rowMajor = !diagonal && Dy == 1;   // (+-a, 1), a = 2 or 4
        static constexpr bool mirrored = Dx < 0 && !diagonal;    // walked upwards: (a, -1) or (1, -c)
        static constexpr int a = Dx < 0 ? -Dx : Dx;
        static constexpr int walkX = diagonal ? Dx : (mirrored ? -Dx : Dx);
        static constexpr int walkY = diagonal ? Dy : (mirrored ? -Dy : Dy);

        static int longest(int w, int h)
        {
            if constexpr (diagonal)
                return std::min(w, h);
            else if constexpr (rowMajor)
                return std::min(h, ceilDiv(w, a));
            else
                return std::min(w, ceilDiv(h, Dy));
        }
        static int count(int w, int h)
        {
            if constexpr (diagonal)
                return w + h - 1;
            else if constexpr (rowMajor)
                return w + a * h - a;
            else
                return Dy * w + h - Dy;
        }
        static void line(int w, int h, int k, int& x0, int& y0, int& n)
        {
            if constexpr (diagonal) {
                if (k < w) {
                    x0 = Dx > 0 ? w - 1 - k : k;
                    y0 = 0;
                    n = std::min(Dx > 0 ? w - x0 : x0 + 1, h);
                } else {
                    x0 = Dx > 0 ? 0 : w - 1;
                    y0 = h - 1 - (k - w);
                    n = std::min(h - y0, w);
                }
            } else if constexpr (rowMajor) {
                if (k < w) {
                    x0 = w - 1 - k;
                    y0 = mirrored ? h - 1 : 0;
                    n = std::min(h, ceilDiv(w - x0, a));
                } else {
                    const int j = k - w;
                    x0 = j / (h - 1);
                    const int r = j % (h - 1);
                    y0 = mirrored ? r : h - 1 - r;
                    n = std::min(mirrored ? y0 + 1 : h - y0, ceilDiv(w - x0, a));
                }
            } else {
                const int c = Dy;
                if (k < h) {
                    x0 = 0;
                    y0 = mirrored ? k : h - 1 - k;
                    n = std::min(w, ceilDiv(mirrored ? y0 + 1 : h - y0, c));
                } else {
                    const int j = k - h;
                    const int g = j / (w - 1);
                    y0 = mirrored ? h - 1 - g : g;
                    x0 = w - 1 - j % (w - 1);
                    n = std::min(w - x0, ceilDiv(mirrored ? y0 + 1 : h - y0, c));
                }
            }
        }
    };

    // The core on one line of n points: point i receives op over the line points i - l .. i + l,
    // the end points repeated beyond the ends.
    template <typename Get, typename Put>
    void slidingExtremum(int n, int l, Get&& get, Put&& put)
    {
        T* line = paddedLine.data();
        T* run = runBuffer.data();
        for (int i = 0; i < n; ++i)
            line[l + i] = get(i);
        const T first = line[l];
        const T last = line[l + n - 1];
        for (int k = 0; k < l; ++k) {
            line[k] = first;
            line[l + n + k] = last;
        }
        const int w = 2 * l + 1;
        const int blocks = n / w + 1;
        int remaining = n;
        int m = 2 * l;
        for (int j = 0; j < blocks; ++j) {
            run[2 * l] = line[m];
            for (int k = 1; k <= 2 * l; ++k) {
                run[2 * l - k] = Op(run[2 * l - k + 1], line[m - k]);
                run[2 * l + k] = Op(run[2 * l + k - 1], line[m + k]);
            }
            const int outputs = std::min(remaining, w);
            for (int k = 0; k < outputs; ++k)
                put(j * w + k, Op(run[k], run[k + 2 * l]));
            remaining -= w;
            m += w;
        }
    }

    // Sizes the scratch for lines of at most longest points, then visits the lines with progress
    // and the cancel test after each.
    template <typename Visit>
    void runLines(int lines, int longest, int l, ProgressData* progress, Visit&& visit)
    {
        const int w = 2 * l + 1;
        paddedLine.resize(std::size_t(4 * l + longest - longest % w + 2));
        runBuffer.resize(std::size_t(4 * l + 3));
        ProgressStage stage(progress);
        if (progress)
            progress->setSteps(lines);
        auto line = [&](int n, auto&& get, auto&& put) { slidingExtremum(n, l, get, put); };
        for (int k = 0; k < lines; ++k) {
            visit(k, line);
            if (progress) {
                if (progress->isCancelled())
                    return;
                progress->step();
            }
        }
    }

    template <std::size_t N>
    void applySequence(int width, int height, const T* src, int channels, T* dst, ProgressData* progress, int p,
                       double weight, const LinePass (&seq)[N])
    {
        const int W = width + 2 * p;
        const int H = height + 2 * p;
        paddedTile.resize(std::size_t(W) * std::size_t(H));
        ProgressStage stage(progress);
        const double passWeight = weight / double(channels);
        auto cancelled = [&] { return progress && progress->isCancelled(); };
        T* tile = paddedTile.data();
        for (int c = 0; c < channels; ++c) {
            for (int k = 0; k < H; ++k) {
                const int y = std::clamp(k - p, 0, height - 1);
                for (int m = 0; m < W; ++m) {
                    const int x = std::clamp(m - p, 0, width - 1);
                    tile[std::size_t(k) * W + m] = src[c + std::size_t(channels) * (std::size_t(y) * width + x)];
                }
            }
            for (const LinePass& pass : seq) {
                if (cancelled())
                    return;
                if (progress)
                    progress->setStageWeight(passWeight);
                runPass(pass, W, H, tile, progress);
            }
            if (cancelled())
                return;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    dst[c + std::size_t(channels) * (std::size_t(y) * width + x)] =
                        tile[std::size_t(y + p) * W + x + p];
            if (cancelled())
                return;
        }
    }
};

} // namespace Qorva::DataStorage

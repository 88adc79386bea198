// Square pixels from a sensor whose photosites lie on a grid turned by 45 degrees: the width
// shrinks by 0.5 x sqrt(2), the height grows by sqrt(2). Rows between the stored rows are diagonal
// means, rows on them means along the row; four-point Lagrange cubics resample both axes.
#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatBase.h"
#include "formats/raw/DemosaicRows_p.h"

#include <algorithm>
#include <cmath>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;
using namespace Demosaic;

namespace {
constexpr int kRing = 5;

class Resampler {
public:
    Resampler(PixelPlane& in, PixelPlane& out)
        : m_w(in.size().width()), m_h(in.size().height()), m_W(out.size().width()), m_in(in, { 2, 3, 4 }, 0),
          m_out(out, { 2, 3, 4 }, 0), m_rows(2, m_w, 3), m_inter(size_t(m_w) * 3), m_ring(kRing, m_W, 3),
          m_line(size_t(m_W) * 3), m_index(size_t(m_W)), m_weights(size_t(m_W) * 4)
    {
        // Column tables: the source index and the four weights of every output column.
        const float step = float(m_W - 1) / float(m_w - 2);
        for (int j = 0; j < m_W; ++j) {
            float* wt = &m_weights[size_t(j) * 4];
            if (j == m_W - 1) {
                m_index[size_t(j)] = m_w - 3;
                wt[0] = wt[1] = wt[3] = 0.0f;
                wt[2] = 1.0f;
                continue;
            }
            const float t = float(j) / step;
            const int i = std::clamp(int(t), 0, m_w - 3);
            const float f = t - float(i);
            const float p = 2.0f - f, q = 1.0f - f, u = f + 1.0f;
            const float m = (u * p) * 0.5f;
            const float a = (q * f) / -6.0f;
            m_index[size_t(j)] = i;
            wt[0] = a * p;
            wt[1] = m * q;
            wt[2] = m * f;
            wt[3] = a * u;
        }
    }

    void run(ProgressData* progress, int H);

private:
    // Reads input row r into the buffer that held row r - 2; a row outside the plane leaves it so.
    void readNext()
    {
        const int r = m_read++;
        const int source = r < 1 ? 0 : r - 1; // row 0 is read twice
        m_prev = m_cur;
        m_cur = r;
        if (source < m_h)
            m_in.read(source, m_rows.row(r));
    }

    // Horizontal resampling of the intermediate row into ring slot j.
    void resample(int j)
    {
        float* out = m_ring.row(j);
        for (int x = 0; x < m_W; ++x) {
            const float* wt = &m_weights[size_t(x) * 4];
            const int i = m_index[size_t(x)];
            const size_t i0 = size_t(std::max(i - 1, 0)) * 3, i1 = size_t(i) * 3, i2 = size_t(i + 1) * 3,
                         i3 = size_t(i + 2) * 3;
            for (size_t k = 0; k < 3; ++k)
                out[size_t(x) * 3 + k] = ((wt[0] * m_inter[i0 + k] + wt[1] * m_inter[i1 + k]) + wt[2] * m_inter[i2 + k])
                                         + wt[3] * m_inter[i3 + k];
        }
    }

    // The next two intermediate rows: the diagonal mean of the previous and the new input row, then
    // the mean along the new row.
    void makePair()
    {
        readNext();
        const float* a = m_rows.row(m_prev);
        const float* b = m_rows.row(m_cur);
        for (int i = 0; i + 1 < m_w; ++i)
            for (size_t k = 0; k < 3; ++k) {
                const size_t at = size_t(i) * 3 + k;
                m_inter[at] = (i & 1) ? (a[at] + b[at + 3]) * 0.5f : (a[at + 3] + b[at]) * 0.5f;
            }
        copyPixel(&m_inter[size_t(m_w - 1) * 3], &m_inter[size_t(m_w - 2) * 3]);
        resample(++m_made);
        for (int i = 0; i + 1 < m_w; ++i)
            for (size_t k = 0; k < 3; ++k)
                m_inter[size_t(i) * 3 + k] = (b[size_t(i) * 3 + k] + b[size_t(i + 1) * 3 + k]) * 0.5f;
        copyPixel(&m_inter[size_t(m_w - 1) * 3], &m_inter[size_t(m_w - 2) * 3]);
        resample(++m_made);
    }

    int m_w, m_h, m_W;
    PlaneRows m_in, m_out;
    RowRing m_rows;
    std::vector<float> m_inter;
    RowRing m_ring;
    std::vector<float> m_line;
    std::vector<int> m_index;
    std::vector<float> m_weights;
    int m_read = 0, m_prev = 0, m_cur = 0;
    int m_made = -2; // the last intermediate row made; the first is J(-1)
};

void Resampler::run(ProgressData* progress, int H)
{
    ProgressStage stage(progress, H);
    readNext(); // row 0; the first pair reads it again
    const float scale = (float(H - 1) / float(m_h - 1)) * 0.5f;
    for (int y = 0; y < H; ++y) {
        const float p = float(y) / scale;
        const int k = int(p);
        const float f = p - float(k);
        while (m_made < k + 2)
            makePair();
        const float pp = 2.0f - f, q = 1.0f - f, u = f + 1.0f;
        const float lm1 = (q * f * pp) / -6.0f;
        const float l0 = u * q * pp * 0.5f;
        const float l1 = pp * (u * f) * 0.5f;
        const float l2 = (q * (u * f)) / -6.0f;
        const float* jm1 = m_ring.row(k - 1);
        const float* j0 = m_ring.row(k);
        const float* j1 = m_ring.row(k + 1);
        const float* j2 = m_ring.row(k + 2);
        for (size_t i = 0; i < size_t(m_W) * 3; ++i) {
            const float v = ((l0 * j0[i] + lm1 * jm1[i]) + l1 * j1[i]) + l2 * j2[i];
            m_line[i] = v < 0.0f ? 0.0f : v; // NaN passes
        }
        m_out.write(y, m_line.data());
        stage.step();
    }
}
} // namespace

void ResampleRotated(PixelPlane& plane, ProgressData* progress)
{
    const int w = plane.size().width(), h = plane.size().height();
    if (h < 6 || w < 6)
        return;
    const float s = std::sqrt(2.0f);
    const int W = int((s * 0.5f) * float(w) + 0.5f);
    const int H = int(float(h) * s + 0.5f);
    PixelPlane out(0x201Cu, ElementFloat, QSize(W, H), CMM::ProfilePtr());
    Resampler(plane, out).run(progress, H);
    plane.swap(out);
}

} // namespace Qorva::Document::FileFormat

// Complementary-colour (green, magenta, cyan, yellow) demosaic: each row's second colour along the
// row from colour differences, the other two from the rows above and below, then luminance and two
// chroma signals, the chroma smoothed over 3 x 3 pixels, and back.
#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatBase.h"
#include "formats/raw/DemosaicRows_p.h"

#include <algorithm>
#include <cstdint>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;
using namespace Demosaic;

namespace {
// Green, cyan, magenta, yellow: entry k of a pixel is colour number k of the sensor.
const std::vector<int> kChannels = { 3, 5, 6, 7 };

class GMCY {
public:
    GMCY(PixelPlane& plane, const QByteArray& pattern)
        : m_w(plane.size().width()), m_h(plane.size().height()), m_rows(plane, kChannels, 1), m_raw(3, m_w + 2, 4),
          m_out(size_t(m_w + 2) * 4, 0.0f), m_d(size_t(m_w + 2), 0.0f), m_l(3, m_w + 2, 1), m_k1(3, m_w + 2, 1),
          m_k2(3, m_w + 2, 1), m_smooth(size_t(m_w + 2), 0.0f)
    {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 2; ++c)
                m_pattern[r][c] = uint8_t(pattern[r * 2 + c]);
    }

    void run(ProgressData* progress);

private:
    int a(int y) const { return m_pattern[mod(y, 8)][0]; }
    int b(int y) const { return m_pattern[mod(y, 8)][1]; }
    float* px(int y, int i) { return m_raw.row(y) + size_t(i) * 4; }

    // Index 0 repeats column 1, index w + 1 repeats column w - 2.
    void margins(float* row, int channels) const
    {
        const size_t c = size_t(channels);
        std::copy(row + 2 * c, row + 3 * c, row);
        std::copy(row + size_t(m_w - 1) * c, row + size_t(m_w) * c, row + size_t(m_w + 1) * c);
    }

    void readRow(int y)
    {
        float* row = m_raw.row(y);
        std::fill(row, row + m_raw.stride(), 0.0f); // a row outside the plane reads as zeros
        m_rows.read(y, row);
        margins(row, 4);
    }

    // The row's second colour along the row, from the differences to its neighbours.
    void alongRow(int y)
    {
        const int ca = a(y), cb = b(y);
        for (int i = 1; i <= m_w; ++i) {
            const bool even = ((i - 1) & 1) == 0;
            const int own = even ? ca : cb, other = even ? cb : ca;
            m_d[size_t(i)] = (px(y, i - 1)[other] + px(y, i + 1)[other]) * 0.5f - px(y, i)[own];
        }
        m_d[0] = m_d[2];
        m_d[size_t(m_w + 1)] = m_d[size_t(m_w - 1)];
        for (int i = 1; i <= m_w; ++i) {
            const bool even = ((i - 1) & 1) == 0;
            const int own = even ? ca : cb, other = even ? cb : ca;
            px(y, i)[other] = px(y, i)[own] - (m_d[size_t(i - 1)] + m_d[size_t(i + 1)]) * 0.5f;
        }
        margins(m_raw.row(y), 4);
    }

    // L, K1, K2 of a four-colour vector into signal row s.
    void signal(int s, int i, const float (&e)[4])
    {
        m_l.row(s)[i] = (((e[3] + e[2]) + e[1]) + e[0]) * 0.25f;
        m_k1.row(s)[i] = (e[1] + e[2]) - (e[0] + e[3]);
        m_k2.row(s)[i] = (e[3] + e[2]) - (e[0] + e[1]);
    }

    // sig(y) from rows y - 1, y, y + 1, its chroma smoothed along the row.
    void rowSignals(int y)
    {
        const int ca = a(y), cb = b(y);
        for (int i = 0; i <= m_w + 1; ++i) {
            float e[4];
            for (int k = 0; k < 4; ++k)
                e[k] = (k == ca || k == cb) ? px(y, i)[k] : (px(y - 1, i)[k] + px(y + 1, i)[k]) * 0.5f;
            signal(y, i, e);
        }
        for (RowRing* k : { &m_k1, &m_k2 }) {
            float* row = k->row(y);
            std::copy(row, row + m_w + 2, m_smooth.begin());
            for (int i = 1; i <= m_w; ++i)
                row[i] = ((m_smooth[size_t(i)] + m_smooth[size_t(i - 1)]) + m_smooth[size_t(i + 1)]) / 3.0f;
        }
    }

    void copySignal(int to, int from)
    {
        for (RowRing* s : { &m_l, &m_k1, &m_k2 })
            std::copy(s->row(from), s->row(from) + m_w + 2, s->row(to));
    }

    void reconstruct(int y)
    {
        auto low = [](float v) { return v < 0.0f ? 0.0f : v; }; // NaN passes
        for (int i = 1; i <= m_w; ++i) {
            const float k1 = (((m_k1.row(y - 1)[i] + 0.0f) + m_k1.row(y)[i]) + m_k1.row(y + 1)[i]) / 12.0f;
            const float k2 = (((m_k2.row(y - 1)[i] + 0.0f) + m_k2.row(y)[i]) + m_k2.row(y + 1)[i]) / 12.0f;
            const float l = m_l.row(y)[i];
            float* o = m_out.data() + size_t(i) * 4;
            o[0] = low((l - k1) - k2);
            o[1] = low((k1 + l) - k2);
            o[2] = low((k1 + l) + k2);
            o[3] = low((l - k1) + k2);
        }
    }

    int m_w, m_h;
    uint8_t m_pattern[8][2];
    PlaneRows m_rows;
    RowRing m_raw;
    std::vector<float> m_out, m_d;
    RowRing m_l, m_k1, m_k2;
    std::vector<float> m_smooth;
};

void GMCY::run(ProgressData* progress)
{
    ProgressStage stage(progress, m_h);
    readRow(0);
    readRow(1);
    alongRow(0);
    alongRow(1);
    // The pair signal of rows 0 and 1 stands for rows -1 and 0, unsmoothed.
    for (int i = 0; i <= m_w + 1; ++i) {
        float e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = (k == a(0) || k == b(0)) ? px(0, i)[k] : px(1, i)[k];
        signal(0, i, e);
    }
    copySignal(-1, 0);
    for (int y = 0; y < m_h; ++y) {
        if (y < m_h - 2) {
            readRow(y + 2);
            alongRow(y + 2);
            rowSignals(y + 1);
        } else {
            copySignal(y + 1, y - 1);
        }
        reconstruct(y);
        m_rows.write(y, m_out.data());
        stage.step();
    }
}

// Each pattern row holds two different colours of 0 to 3, and the next row the other two.
bool gmcyLayout(const QByteArray& pattern)
{
    if (pattern.size() < 16)
        return false;
    for (int r = 0; r < 8; ++r) {
        const int n = (r + 1) % 8;
        unsigned seen = 0;
        for (int i : { r * 2, r * 2 + 1, n * 2, n * 2 + 1 }) {
            const uint8_t c = uint8_t(pattern[i]);
            if (c > 3)
                return false;
            seen |= 1u << c;
        }
        if (seen != 0xF)
            return false;
    }
    return true;
}
} // namespace

void DeMosaicGMCY(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.size().width() < 2 || plane.size().height() < 1 || !gmcyLayout(pattern))
        return;
    for (int id : kChannels)
        if (!plane.hasChannel(id))
            return;
    GMCY(plane, pattern).run(progress);
}

} // namespace Qorva::Document::FileFormat

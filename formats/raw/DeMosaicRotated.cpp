// Direction-decided colour-difference demosaic of a sensor whose photosites lie on a grid turned by
// 45 degrees, in the stored layout: two hypotheses (along the turned grid's horizontal and vertical
// axes), the smoother one kept per pixel.
#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatBase.h"
#include "formats/raw/DemosaicRows_p.h"

#include <cmath>
#include <cstdint>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;
using namespace Demosaic;

namespace {
constexpr int G = 1;
enum Side { Left, Right, Up, Down };

struct Site {
    int x, r;
};

class Rotated {
public:
    Rotated(PixelPlane& plane, const QByteArray& pattern)
        : m_w(plane.size().width()), m_h(plane.size().height()), m_n(m_w + 4), m_rows(plane, { 2, 3, 4 }, 2),
          m_raw(6, m_n, 3), m_dh(6, m_n, 3), m_dv(6, m_n, 3), m_gh(4, m_n, 1), m_gv(4, m_n, 1),
          m_out(size_t(m_n) * 3, 0.0f), m_greenEven(uint8_t(pattern[0]) == G)
    {
        for (int i = 0; i < 16; ++i)
            m_pattern[i] = uint8_t(pattern[i]);
    }

    void run(ProgressData* progress);

private:
    int colour(int x, int r) const { return m_pattern[mod(r, 4) * 4 + mod(x, 4)]; }
    // The neighbour on the turned grid; with `top`, one in row -1 becomes the same column in row 0.
    static Site neighbour(int x, int r, Side side, bool top = false)
    {
        const bool odd = (x & 1) != 0;
        Site s;
        switch (side) {
        case Left: s = odd ? Site{ x - 1, r } : Site{ x - 1, r - 1 }; break;
        case Right: s = odd ? Site{ x + 1, r + 1 } : Site{ x + 1, r }; break;
        case Up: s = odd ? Site{ x + 1, r } : Site{ x + 1, r - 1 }; break;
        default: s = odd ? Site{ x - 1, r + 1 } : Site{ x - 1, r }; break;
        }
        if (top && s.r < 0)
            s.r = 0;
        return s;
    }
    float* P(Site s) { return m_raw.row(s.r) + size_t(s.x + 2) * 3; }
    float* D(RowRing& d, Site s) { return d.row(s.r) + size_t(s.x + 2) * 3; }

    // Margins by fixed indices, by phase.
    void margins(float* row, int channels) const
    {
        const size_t c = size_t(channels);
        auto copy = [&](int to, int from) {
            for (size_t k = 0; k < c; ++k)
                row[size_t(to) * c + k] = row[size_t(from) * c + k];
        };
        const int n = m_n;
        if (m_greenEven) {
            copy(0, 2);
            copy(n - 2, n - 4);
            copy(1, 5);
            copy(n - 1, n - 5);
        } else {
            copy(0, 4);
            copy(n - 2, n - 6);
            copy(1, 3);
            copy(n - 1, n - 3);
        }
    }

    void readRow(int r)
    {
        float* row = m_raw.row(r);
        m_rows.read(r, row);
        margins(row, 3);
    }

    void step1(int r)
    {
        const bool top = r == 0 && !m_greenEven;
        for (int x = 0; x < m_w; ++x) {
            float* dh = D(m_dh, { x, r });
            float* dv = D(m_dv, { x, r });
            dh[0] = dh[1] = dh[2] = 0.0f;
            dv[0] = dv[1] = dv[2] = 0.0f;
            const int c = colour(x, r);
            if (c == G)
                continue;
            const float v = P({ x, r })[c];
            auto g = [&](Side s) { return P(neighbour(x, r, s, top))[G]; };
            dh[G] = v - (g(Left) + g(Right)) * 0.5f;
            dv[G] = v - (g(Up) + g(Down)) * 0.5f;
        }
        margins(m_dh.row(r), 3);
        margins(m_dv.row(r), 3);
    }

    void step2(int r)
    {
        const bool top = r == 0 && m_greenEven;
        for (int x = 0; x < m_w; ++x) {
            if (colour(x, r) != G)
                continue;
            const Site l = neighbour(x, r, Left), rt = neighbour(x, r, Right);
            const Site u = neighbour(x, r, Up), d = neighbour(x, r, Down);
            // L and R carry one colour, U and D the other.
            const int ca = colour(l.x, l.r), cb = colour(u.x, u.r);
            for (RowRing* ring : { &m_dh, &m_dv }) {
                float* own = D(*ring, { x, r });
                if (top) {
                    own[ca] = -D(*ring, rt)[G];
                    own[cb] = -D(*ring, d)[G];
                } else {
                    own[ca] = -(D(*ring, l)[G] + D(*ring, rt)[G]) * 0.5f;
                    own[cb] = -(D(*ring, u)[G] + D(*ring, d)[G]) * 0.5f;
                }
            }
        }
        // All four margins: step 3 of the row above reads the green entries at index n - 2 (its
        // right neighbour of the last column) before step 3 of this row would copy them.
        margins(m_dh.row(r), 3);
        margins(m_dv.row(r), 3);
    }

    void step3(int r)
    {
        const bool top = r == 0 && !m_greenEven;
        for (int x = 0; x < m_w; ++x) {
            const int c = colour(x, r);
            if (c == G)
                continue;
            const int o = 2 - c;
            float* dh = D(m_dh, { x, r });
            float* dv = D(m_dv, { x, r });
            dh[c] = 0.0f;
            dv[c] = 0.0f;
            const float* hr = D(m_dh, neighbour(x, r, Right, top));
            const float* hl = D(m_dh, neighbour(x, r, Left, top));
            const float* vd = D(m_dv, neighbour(x, r, Down, top));
            const float* vu = D(m_dv, neighbour(x, r, Up, top));
            dh[o] = (((hr[o] - hr[c]) + hl[o]) - hl[c]) * 0.5f;
            dv[o] = (((vd[o] - vd[c]) + vu[o]) - vu[c]) * 0.5f;
        }
        margins(m_dh.row(r), 3);
        margins(m_dv.row(r), 3);
    }

    void step4(int r)
    {
        float* gh = m_gh.row(r);
        float* gv = m_gv.row(r);
        gh[0] = gv[0] = gh[m_n - 1] = gv[m_n - 1] = 0.0f;
        for (int x = -1; x <= m_w; ++x) {
            const float* hr = D(m_dh, neighbour(x, r, Right));
            const float* hl = D(m_dh, neighbour(x, r, Left));
            const float* vd = D(m_dv, neighbour(x, r, Down));
            const float* vu = D(m_dv, neighbour(x, r, Up));
            gh[x + 2] = (std::fabs(hr[0] - hl[0]) + std::fabs(hr[1] - hl[1])) + std::fabs(hr[2] - hl[2]);
            gv[x + 2] = (std::fabs(vd[0] - vu[0]) + std::fabs(vd[1] - vu[1])) + std::fabs(vd[2] - vu[2]);
        }
    }

    // The gradient sum over the 3 x 3 window of the turned grid.
    float windowSum(RowRing& g, int x, int r)
    {
        const int s = (x & 1) ? r + 1 : r - 1;
        auto at = [&](int xx, int rr) { return g.row(rr)[xx + 2]; };
        return ((((((at(x, r + 1) + at(x, r - 1)) + at(x - 2, r)) + at(x - 1, r)) + at(x, r)) + at(x + 1, r)) + at(x + 2, r))
               + (at(x - 1, s) + at(x + 1, s));
    }

    void step5(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            const float sh = windowSum(m_gh, x, r);
            const float sv = windowSum(m_gv, x, r);
            const float* d = !(sh > sv) ? D(m_dh, { x, r }) : D(m_dv, { x, r });
            const float v = P({ x, r })[colour(x, r)];
            float* o = m_out.data() + size_t(x + 2) * 3;
            for (int k = 0; k < 3; ++k) {
                const float e = v - d[k];
                o[k] = e < 0.0f ? 0.0f : e; // NaN passes
            }
        }
    }

    int m_w, m_h, m_n;
    PlaneRows m_rows;
    RowRing m_raw, m_dh, m_dv, m_gh, m_gv;
    std::vector<float> m_out;
    bool m_greenEven;
    uint8_t m_pattern[16];
};

void Rotated::run(ProgressData* progress)
{
    ProgressStage stage(progress, m_h);
    for (int r = 0; r < 3; ++r)
        readRow(r);
    if (m_greenEven) {
        step1(0), step1(1), step2(0), step2(1), step3(0);
    } else {
        step1(0), step1(1), step1(2), step2(0), step2(1), step3(0), step3(1);
    }
    for (int y = 0; y < m_h; ++y) {
        if (y < m_h - 3) {
            readRow(y + 3);
        } else {
            const float* from = m_raw.row(y + 1);
            std::copy(from, from + m_raw.stride(), m_raw.row(y + 3));
        }
        if (m_greenEven)
            step1(y + 2), step2(y + 2), step3(y + 1);
        else
            step1(y + 3), step2(y + 2), step3(y + 2);
        step4(y + 1);
        step5(y);
        m_rows.write(y, m_out.data());
        stage.step();
    }
}

// Green on every second column of every row, red and blue alternating on the others, each row the
// one above shifted by two columns.
bool rotatedLayout(const QByteArray& p)
{
    if (p.size() < 16)
        return false;
    const int parity = uint8_t(p[0]) == G ? 0 : 1;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            const int c = uint8_t(p[r * 4 + x]);
            const int shifted = uint8_t(p[r * 4 + (x + 2) % 4]);
            const int below = uint8_t(p[((r + 1) % 4) * 4 + x]);
            if ((x & 1) == parity ? c != G : (c != 0 && c != 2) || c == shifted)
                return false;
            if (below != shifted)
                return false;
        }
    return true;
}
} // namespace

void DeMosaicRotated(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.size().height() < 6 || plane.size().width() < 6 || !rotatedLayout(pattern))
        return;
    Rotated(plane, pattern).run(progress);
}

} // namespace Qorva::Document::FileFormat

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

// The pattern's colour at row r, image column x (both taken modulo 6, also when negative).
class XTransPattern {
public:
    explicit XTransPattern(const QByteArray& p)
    {
        for (int i = 0; i < 36; ++i)
            m_c[i] = uint8_t(p[i]);
    }
    int at(int r, int x) const { return m_c[mod(r, 6) * 6 + mod(x, 6)]; }
    bool green(int r, int x) const { return at(r, x) == G; }

    // Every red/blue site has a green neighbour in its row and in its column, and where it has only
    // one, the site two steps away on the other side is green; every green site is isolated (row
    // and column neighbours each of one colour, not green) or in a 2 x 2 block.
    bool valid() const
    {
        for (int r = 0; r < 6; ++r)
            for (int x = 0; x < 6; ++x) {
                const int c = at(r, x);
                if (c > 2)
                    return false;
                const bool l = green(r, x - 1), rt = green(r, x + 1), u = green(r - 1, x), d = green(r + 1, x);
                if (c != G) {
                    if (!(l || rt) || !(u || d))
                        return false;
                    if ((l != rt && !(l ? green(r, x + 2) : green(r, x - 2)))
                        || (u != d && !(u ? green(r + 2, x) : green(r - 2, x))))
                        return false;
                } else {
                    const bool isolated = !l && !rt && !u && !d && at(r, x - 1) == at(r, x + 1)
                                          && at(r - 1, x) == at(r + 1, x);
                    const bool block = (l != rt) && (u != d);
                    if (!isolated && !block)
                        return false;
                }
            }
        return true;
    }

private:
    uint8_t m_c[36];
};

class XTrans {
public:
    XTrans(const Band& band, const QByteArray& pattern)
        : m_w(band.source->size().width()), m_h(band.count), m_pat(pattern), m_rows(band, { 2, 3, 4 }, 2),
          m_raw(10, m_w + 4, 3),
          m_dh(8, m_w + 4, 3), m_dv(8, m_w + 4, 3), m_ch(4, m_w + 4, 3), m_cv(4, m_w + 4, 3), m_gh(4, m_w + 4, 1),
          m_gv(4, m_w + 4, 1),
          m_out(size_t(m_w + 4) * 3)
    {
    }

    void run(ProgressData* progress);

private:
    // Buffer index i holds image column i - 2.
    int colour(int r, int i) const { return m_pat.at(r, i - 2); }
    float P(int r, int i) { return m_raw.row(r)[size_t(i) * 3 + size_t(colour(r, i))]; }
    float* D(RowRing& d, int r, int i) { return d.row(r) + size_t(i) * 3; }

    void margins(float* row, int channels) const
    {
        const size_t c = size_t(channels);
        auto copy = [&](int to, int from) {
            for (size_t k = 0; k < c; ++k)
                row[size_t(to) * c + k] = row[size_t(from) * c + k];
        };
        copy(0, 6);
        copy(1, 7);
        copy(m_w + 2, m_w - 4);
        copy(m_w + 3, m_w - 3);
    }
    void greenMargins(RowRing& d, int r)
    {
        float* row = d.row(r);
        row[0 * 3 + G] = row[6 * 3 + G];
        row[1 * 3 + G] = row[7 * 3 + G];
        row[size_t(m_w + 2) * 3 + G] = row[size_t(m_w - 4) * 3 + G];
        row[size_t(m_w + 3) * 3 + G] = row[size_t(m_w - 3) * 3 + G];
    }

    // Rows outside the image repeat it with a period of six rows.
    void readRow(int r)
    {
        int source = r;
        while (source < 0)
            source += 6;
        while (source >= m_h)
            source -= 6;
        // A repeated row is read again from the plane: the ring may no longer hold it raw.
        float* row = m_raw.row(r);
        m_rows.read(source, row);
        margins(row, 3);
    }

    void step1(int r);
    void step2(int r);
    void step3(int r);
    void step4(int r);
    void step5(int r);
    void step6(int r);
    void step7(int r);

    int m_w, m_h;
    XTransPattern m_pat;
    PlaneRows m_rows;
    RowRing m_raw, m_dh, m_dv, m_ch, m_cv, m_gh, m_gv;
    std::vector<float> m_out;
};

void XTrans::step1(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        const int c = colour(r, i);
        D(m_dh, r, i)[c] = 0.0f;
        D(m_dv, r, i)[c] = 0.0f;
        if (c == G)
            continue;
        const float C = P(r, i);
        if (colour(r, i - 1) == G && colour(r, i + 1) == G)
            D(m_dh, r, i)[G] = C - (P(r, i - 1) + P(r, i + 1)) * 0.5f;
        if (colour(r - 1, i) == G && colour(r + 1, i) == G)
            D(m_dv, r, i)[G] = C - (P(r - 1, i) + P(r + 1, i)) * 0.5f;
    }
    greenMargins(m_dh, r);
    greenMargins(m_dv, r);
}

void XTrans::step2(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        if (colour(r, i) == G)
            continue;
        const float C = P(r, i);
        const bool l = colour(r, i - 1) == G, rt = colour(r, i + 1) == G;
        if (l && !rt)
            D(m_dh, r, i)[G] = C - (2.0f * P(r, i - 1) + P(r, i + 2)) / 3.0f;
        else if (rt && !l)
            D(m_dh, r, i)[G] = C - (2.0f * P(r, i + 1) + P(r, i - 2)) / 3.0f;
        const bool u = colour(r - 1, i) == G, d = colour(r + 1, i) == G;
        if (u && !d)
            D(m_dv, r, i)[G] = C - (2.0f * P(r - 1, i) + P(r + 2, i)) / 3.0f;
        else if (d && !u)
            D(m_dv, r, i)[G] = C - (2.0f * P(r + 1, i) + P(r - 2, i)) / 3.0f;
    }
    greenMargins(m_dh, r);
    greenMargins(m_dv, r);
}

void XTrans::step3(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        if (colour(r, i) != G || colour(r, i - 1) != colour(r, i + 1))
            continue;
        const float g = P(r, i);
        const int a = colour(r, i - 1);
        const int b = colour(r - 1, i);
        float* dh = D(m_dh, r, i);
        float* dv = D(m_dv, r, i);
        dh[a] = g - (P(r, i - 1) + P(r, i + 1)) * 0.5f;
        dv[a] = -(D(m_dv, r, i - 1)[G] + D(m_dv, r, i + 1)[G]) * 0.5f;
        dh[b] = -(D(m_dh, r - 1, i)[G] + D(m_dh, r + 1, i)[G]) * 0.5f;
        dv[b] = g - (P(r - 1, i) + P(r + 1, i)) * 0.5f;
    }
    margins(m_dh.row(r), 3);
    margins(m_dv.row(r), 3);
}

void XTrans::step4(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        if (colour(r, i) != G || colour(r, i - 1) == colour(r, i + 1))
            continue;
        const bool leftNot = colour(r, i - 1) != G, aboveNot = colour(r - 1, i) != G;
        int s, t;
        if (leftNot && aboveNot)
            s = -1, t = -1;
        else if (!leftNot && aboveNot)
            s = 1, t = -1;
        else if (leftNot)
            s = -1, t = 1;
        else
            s = 1, t = 1;
        const int ch = colour(r, i + s);
        const int cv = colour(r + t, i);
        for (RowRing* d : { &m_dh, &m_dv }) {
            auto dg = [&](int rr, int ii) { return D(*d, rr, ii)[G]; };
            // ((t4 x 0.5 + t3) x 0.5 + t2) x 0.5 + t1, negated, over 1.875.
            const float h = ((dg(r - 2 * t, i) * 0.5f + dg(r - t, i - 2 * s)) * 0.5f + dg(r + t, i - s)) * 0.5f
                            + dg(r, i + s);
            const float v = ((dg(r, i - 2 * s) * 0.5f + dg(r - 2 * t, i - s)) * 0.5f + dg(r - t, i + s)) * 0.5f
                            + dg(r + t, i);
            D(*d, r, i)[ch] = -h / 1.875f;
            D(*d, r, i)[cv] = -v / 1.875f;
        }
    }
    margins(m_dh.row(r), 3);
    margins(m_dv.row(r), 3);
}

void XTrans::step5(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        const int c = colour(r, i);
        if (c != G) {
            const int o = 2 - c;
            auto e = [&](RowRing& d, int rr, int ii) { return D(d, rr, ii)[o] - D(d, rr, ii)[c]; };
            const bool l = colour(r, i - 1) == G, rt = colour(r, i + 1) == G;
            float h;
            if (l == rt)
                h = (e(m_dh, r, i - 1) + e(m_dh, r, i + 1)) * 0.5f;
            else if (l)
                h = (e(m_dh, r, i - 1) + (e(m_dh, r - 1, i + 1) + e(m_dh, r + 1, i + 1)) * 0.5f) * 0.5f;
            else
                h = ((e(m_dh, r - 1, i - 1) + e(m_dh, r + 1, i - 1)) * 0.5f + e(m_dh, r, i + 1)) * 0.5f;
            const bool u = colour(r - 1, i) == G, d = colour(r + 1, i) == G;
            float v;
            if (u == d)
                v = (e(m_dv, r - 1, i) + e(m_dv, r + 1, i)) * 0.5f;
            else if (u)
                v = (e(m_dv, r - 1, i) + (e(m_dv, r + 1, i - 1) + e(m_dv, r + 1, i + 1)) * 0.5f) * 0.5f;
            else
                v = ((e(m_dv, r - 1, i - 1) + e(m_dv, r - 1, i + 1)) * 0.5f + e(m_dv, r + 1, i)) * 0.5f;
            D(m_dh, r, i)[o] = h;
            D(m_dv, r, i)[o] = v;
            D(m_dh, r, i)[c] = 0.0f;
            D(m_dv, r, i)[c] = 0.0f;
        }
        const float own = P(r, i);
        for (int n = 0; n < 2; ++n) {
            const float* d = D(n == 0 ? m_dh : m_dv, r, i);
            float* cand = (n == 0 ? m_ch : m_cv).row(r) + size_t(i) * 3;
            for (int k = 0; k < 3; ++k) {
                const float v = own - d[k];
                // Red and blue at green sites are not negative (a NaN stays).
                cand[k] = (c == G && k != G && v < 0.0f) ? 0.0f : v;
            }
            cand[c] = own;
        }
    }
    margins(m_ch.row(r), 3);
    margins(m_cv.row(r), 3);
}

void XTrans::step6(int r)
{
    float* gh = m_gh.row(r);
    float* gv = m_gv.row(r);
    for (int i = 2; i <= m_w + 1; ++i) {
        const float* hr = m_ch.row(r) + size_t(i + 1) * 3;
        const float* hl = m_ch.row(r) + size_t(i - 1) * 3;
        const float* vd = m_cv.row(r + 1) + size_t(i) * 3;
        const float* vu = m_cv.row(r - 1) + size_t(i) * 3;
        float sh = 0.0f, sv = 0.0f;
        for (int k = 0; k < 3; ++k) {
            sh += std::fabs(hr[k] - hl[k]);
            sv += std::fabs(vd[k] - vu[k]);
        }
        gh[i] = sh;
        gv[i] = sv;
    }
    margins(gh, 1);
    margins(gv, 1);
}

void XTrans::step7(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        float sh = 0.0f, sv = 0.0f;
        for (int rr = r - 1; rr <= r + 1; ++rr)
            for (int ii = i - 1; ii <= i + 1; ++ii) {
                sh += m_gh.row(rr)[ii];
                sv += m_gv.row(rr)[ii];
            }
        const float* from = (sh > sv ? m_cv : m_ch).row(r) + size_t(i) * 3;
        copyPixel(m_out.data() + size_t(i) * 3, from);
    }
}

void XTrans::run(ProgressData* progress)
{
    ProgressStage stage(progress, m_h);
    // A warm-up over the rows above the image (which repeat it every six rows) takes every row
    // from -3 on through all steps before its turn, so the first rows are made like the others.
    constexpr int kFirst = -14;
    for (int r = kFirst; r < kFirst + 7; ++r)
        readRow(r);
    for (int y = kFirst; y < m_h; ++y) {
        readRow(y + 7);
        step1(y + 6);
        step2(y + 5);
        step3(y + 4);
        step4(y + 3);
        step5(y + 2);
        step6(y + 1);
        step7(y);
        if (y >= 0) {
            m_rows.write(y, m_out.data());
            stage.step();
        }
    }
}
} // namespace

void DeMosaicXTrans(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The margins repeat the pixels six columns inward: a narrower plane has none to repeat.
    if (plane.size().height() < 8 || plane.size().width() < 6 || pattern.size() < 36)
        return;
    if (!XTransPattern(pattern).valid())
        return;
    // A margin of whole pattern periods beyond the rows each row depends on (the warm-up's 14 and
    // the seven of the steps).
    inBands(plane, 192, 48, progress, [&](const Band& band, ProgressData* p) { XTrans(band, pattern).run(p); });
}

} // namespace Qorva::Document::FileFormat

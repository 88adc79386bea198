#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatBase.h"
#include "formats/raw/DemosaicRows_p.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;
using namespace Demosaic;

namespace {
constexpr int R = 0, G = 1, B = 2;

// w(d1, d2) = 1 / ((d1 + d2) x 255 x 0.5 + 1), in this order in single precision.
inline float weight(float d1, float d2)
{
    float s = d1 + d2;
    s = s * 255.0f;
    s = s * 0.5f;
    return 1.0f / (s + 1.0f);
}

class Bayer {
public:
    // rowColour: the colour of the red/blue sites of even and odd rows; greenParity: the parity of
    // their green columns.
    Bayer(const Band& band, const uint8_t (&rowColour)[2], const int (&greenParity)[2], ProgressData* progress)
        : m_w(band.source->size().width()), m_h(band.count), m_raw(12, m_w + 4, 3), m_dh(11, m_w + 4, 3),
          m_dv(11, m_w + 4, 3), m_sh(4, m_w + 4, 1), m_sv(4, m_w + 4, 1), m_gh(size_t(m_w + 4)), m_gv(size_t(m_w + 4)),
          m_dir(4, std::vector<uint8_t>(size_t(m_w + 4))), m_rows(band, { 2, 3, 4 }, 2),
          m_progress(progress)
    {
        for (int k = 0; k < 2; ++k) {
            m_rowColour[k] = rowColour[k];
            m_greenParity[k] = greenParity[k];
        }
    }

    void run();

private:
    // Colour of the red/blue sites of row r, and whether buffer index i of row r is green.
    int siteColour(int r) const { return m_rowColour[mod(r, 2)]; }
    // Buffer index i holds image column i - 2, of the same parity.
    bool green(int r, int i) const { return m_greenParity[mod(r, 2)] == (i & 1); }

    float* P(int r, int i) { return m_raw.row(r) + size_t(i) * 3; }
    float* DH(int r, int i) { return m_dh.row(r) + size_t(i) * 3; }
    float* DV(int r, int i) { return m_dv.row(r) + size_t(i) * 3; }

    void readRow(int y);
    void copyRow(int to, int from);
    void writeRow(int y);
    void margins(float* row);

    void stepB(int r);
    void stepC(int r);
    void stepD(int r);
    void stepE(int r);
    void stepF(int r);
    void stepG(int r, bool clamp);
    void stepH(int r, bool clamp);
    void stepI(int r);

    int m_w, m_h;
    RowRing m_raw, m_dh, m_dv, m_sh, m_sv;
    std::vector<float> m_gh, m_gv;
    std::vector<std::vector<uint8_t>> m_dir;
    PlaneRows m_rows;
    ProgressData* m_progress;
    int m_rowColour[2] = { 0, 2 };
    int m_greenParity[2] = { 0, 0 };
};

void Bayer::margins(float* row)
{
    copyPixel(row + 0, row + 6);
    copyPixel(row + 3, row + 9);
    copyPixel(row + size_t(m_w + 2) * 3, row + size_t(m_w) * 3);
    copyPixel(row + size_t(m_w + 3) * 3, row + size_t(m_w + 1) * 3);
}

void Bayer::readRow(int y)
{
    float* row = m_raw.row(y);
    m_rows.read(y, row);
    margins(row);
}

void Bayer::copyRow(int to, int from)
{
    const float* src = m_raw.row(from);
    std::copy(src, src + size_t(m_w + 4) * 3, m_raw.row(to));
}

void Bayer::writeRow(int y)
{
    m_rows.write(y, m_raw.row(y));
}

void Bayer::stepB(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        float* dh = DH(r, i);
        float* dv = DV(r, i);
        if (green(r, i)) {
            dh[0] = dh[1] = dh[2] = 0.0f;
            dv[0] = dv[1] = dv[2] = 0.0f;
            continue;
        }
        const float c = P(r, i)[siteColour(r)];
        dh[G] = c - (P(r, i - 1)[G] + P(r, i + 1)[G]) * 0.5f;
        dv[G] = c - (P(r - 1, i)[G] + P(r + 1, i)[G]) * 0.5f;
    }
    DH(r, m_w + 2)[G] = DH(r, m_w)[G];
    DH(r, 1)[G] = DH(r, 3)[G];
    DV(r, m_w + 2)[G] = DV(r, m_w)[G];
    DV(r, 1)[G] = DV(r, 3)[G];
}

void Bayer::stepC(int r)
{
    const int a = siteColour(r);
    const int b = siteColour(r + 1);
    for (int i = 2; i <= m_w + 1; ++i) {
        if (!green(r, i))
            continue;
        DH(r, i)[a] = -(DH(r, i - 1)[G] + DH(r, i + 1)[G]) * 0.5f;
        DH(r, i)[b] = -(DH(r - 1, i)[G] + DH(r + 1, i)[G]) * 0.5f;
        DV(r, i)[a] = -(DV(r, i - 1)[G] + DV(r, i + 1)[G]) * 0.5f;
        DV(r, i)[b] = -(DV(r - 1, i)[G] + DV(r + 1, i)[G]) * 0.5f;
    }
    copyPixel(DH(r, m_w + 2), DH(r, m_w));
    copyPixel(DH(r, 1), DH(r, 3));
    copyPixel(DV(r, m_w + 2), DV(r, m_w));
    copyPixel(DV(r, 1), DV(r, 3));
}

void Bayer::stepD(int r)
{
    const int a = siteColour(r);
    const int b = siteColour(r + 1);
    for (int i = 2; i <= m_w + 1; ++i) {
        if (green(r, i))
            continue;
        float* dh = DH(r, i);
        float* dv = DV(r, i);
        dh[a] = 0.0f;
        dv[a] = 0.0f;
        const float* hr = DH(r, i + 1);
        const float* hl = DH(r, i - 1);
        dh[b] = ((hr[b] - hr[a]) + (hl[b] - hl[a])) * 0.5f;
        const float* vd = DV(r + 1, i);
        const float* vu = DV(r - 1, i);
        dv[b] = ((vd[b] - vd[a]) + (vu[b] - vu[a])) * 0.5f;
    }
    copyPixel(DH(r, m_w + 2), DH(r, m_w));
    copyPixel(DH(r, 1), DH(r, 3));
    copyPixel(DV(r, m_w + 2), DV(r, m_w));
    copyPixel(DV(r, 1), DV(r, 3));
}

void Bayer::stepE(int r)
{
    for (int i = 2; i <= m_w + 1; ++i) {
        const float* hr = DH(r, i + 1);
        const float* hl = DH(r, i - 1);
        const float* vd = DV(r + 1, i);
        const float* vu = DV(r - 1, i);
        m_gh[size_t(i)] = std::fabs(hr[R] - hl[R]) + std::fabs(hr[G] - hl[G]) + std::fabs(hr[B] - hl[B]);
        m_gv[size_t(i)] = std::fabs(vd[R] - vu[R]) + std::fabs(vd[G] - vu[G]) + std::fabs(vd[B] - vu[B]);
    }
    m_gh[size_t(m_w + 2)] = m_gh[size_t(m_w)];
    m_gh[1] = m_gh[3];
    m_gv[size_t(m_w + 2)] = m_gv[size_t(m_w)];
    m_gv[1] = m_gv[3];
    float* sh = m_sh.row(r);
    float* sv = m_sv.row(r);
    for (int i = 2; i <= m_w + 1; ++i) {
        sh[i] = m_gh[size_t(i - 1)] + m_gh[size_t(i)] + m_gh[size_t(i + 1)];
        sv[i] = m_gv[size_t(i - 1)] + m_gv[size_t(i)] + m_gv[size_t(i + 1)];
    }
}

void Bayer::stepF(int r)
{
    const float* sh0 = m_sh.row(r - 1);
    const float* sh1 = m_sh.row(r);
    const float* sh2 = m_sh.row(r + 1);
    const float* sv0 = m_sv.row(r - 1);
    const float* sv1 = m_sv.row(r);
    const float* sv2 = m_sv.row(r + 1);
    std::vector<uint8_t>& dir = m_dir[size_t(mod(r, 4))];
    for (int i = 2; i <= m_w + 1; ++i)
        dir[size_t(i)] = (sv0[i] + sv1[i] + sv2[i]) > (sh0[i] + sh1[i] + sh2[i]) ? 1 : 0;
}

void Bayer::stepG(int r, bool clamp)
{
    const int c = siteColour(r);
    const std::vector<uint8_t>& dir = m_dir[size_t(mod(r, 4))];
    for (int i = 2; i <= m_w + 1; ++i) {
        if (green(r, i))
            continue;
        const float C = P(r, i)[c];
        float gm, cm, gp, cp;
        if (dir[size_t(i)]) {
            gm = P(r, i - 1)[G], cm = P(r, i - 2)[c], gp = P(r, i + 1)[G], cp = P(r, i + 2)[c];
        } else {
            gm = P(r - 1, i)[G], cm = P(r - 2, i)[c], gp = P(r + 1, i)[G], cp = P(r + 2, i)[c];
        }
        const float em = gm - (C + cm) * 0.5f;
        const float ep = gp - (C + cp) * 0.5f;
        const float dg = std::fabs(gm - gp);
        const float wm = weight(dg, std::fabs(cm - C));
        const float wp = weight(dg, std::fabs(cp - C));
        const float v = (wm * em + wp * ep) / (wm + wp) + C;
        P(r, i)[G] = clamp ? clampLow(v) : v;
    }
    margins(m_raw.row(r));
}

void Bayer::stepH(int r, bool clamp)
{
    const int c = siteColour(r);
    const int b = 2 - c;
    for (int i = 2; i <= m_w + 1; ++i) {
        if (green(r, i))
            continue;
        const float C = P(r, i)[c];
        const float g = P(r, i)[G];
        const float* ur = P(r - 1, i + 1);
        const float* dl = P(r + 1, i - 1);
        const float* ul = P(r - 1, i - 1);
        const float* dr = P(r + 1, i + 1);
        const float d1 = std::fabs(dl[b] - ur[b]);
        const float d2 = std::fabs(ul[b] - dr[b]);
        const float wur = weight(d1, std::fabs(P(r - 2, i + 2)[c] - C));
        const float wdl = weight(d1, std::fabs(P(r + 2, i - 2)[c] - C));
        const float wul = weight(d2, std::fabs(P(r - 2, i - 2)[c] - C));
        const float wdr = weight(d2, std::fabs(P(r + 2, i + 2)[c] - C));
        const float sum = wur * (ur[b] - ur[G]) + wdl * (dl[b] - dl[G]) + wul * (ul[b] - ul[G]) + wdr * (dr[b] - dr[G]);
        const float v = sum / (wur + wdl + wul + wdr) + g;
        P(r, i)[b] = clamp ? clampLow(v) : v;
    }
    margins(m_raw.row(r));
}

void Bayer::stepI(int r)
{
    const int a = siteColour(r);
    const int b = 2 - a;
    const std::vector<uint8_t>& dir = m_dir[size_t(mod(r, 4))];
    for (int i = 2; i <= m_w + 1; ++i) {
        if (!green(r, i))
            continue;
        float* px = P(r, i);
        const float g = px[G];
        const float *minus, *plus;
        float wm, wp;
        if (dir[size_t(i)]) {
            minus = P(r, i - 1);
            plus = P(r, i + 1);
            const float d = std::fabs(minus[a] - plus[a]);
            wm = weight(d, std::fabs(P(r, i - 2)[G] - g));
            wp = weight(d, std::fabs(P(r, i + 2)[G] - g));
        } else {
            minus = P(r - 1, i);
            plus = P(r + 1, i);
            const float d = std::fabs(minus[b] - plus[b]);
            wm = weight(std::fabs(P(r - 2, i)[G] - g), d);
            wp = weight(std::fabs(P(r + 2, i)[G] - g), d);
        }
        for (int k : { a, b })
            px[k] = clampLow((wp * (plus[k] - plus[G]) + wm * (minus[k] - minus[G])) / (wp + wm) + g);
    }
    margins(m_raw.row(r));
}

void Bayer::run()
{
    ProgressStage stage(m_progress, m_h);

    // Start-up: rows 0 to 6, with rows -5 to -1 standing for rows 1 and 0 by parity.
    for (int y = 0; y <= 6; ++y)
        readRow(y);
    for (int r = -5; r <= -1; ++r)
        copyRow(r, mod(r, 2));
    for (int r = -4; r <= 5; ++r)
        stepB(r);
    for (int r = -3; r <= 4; ++r)
        stepC(r);
    for (int r = -2; r <= 3; ++r)
        stepD(r);
    for (int r = -1; r <= 1; ++r)
        stepE(r);
    stepF(0);
    stepG(0, false);
    stepE(2);
    stepF(1);
    stepG(1, false);
    copyRow(-1, 1);
    stepH(0, false);

    for (int y = 0; y < m_h; ++y) {
        if (y < m_h - 7)
            readRow(y + 7);
        else
            copyRow(y + 7, y + 5);
        stepB(y + 6);
        stepC(y + 5);
        stepD(y + 4);
        stepE(y + 3);
        stepF(y + 2);
        stepG(y + 2, true);
        stepH(y + 1, true);
        if (y == 0)
            copyRow(-1, 1);
        stepI(y);
        writeRow(y);
        stage.step();
    }
}

// The colour of the red/blue sites of rows 0 and 1 and the parity of their green columns, when
// the pattern is a two-row Bayer layout.
bool bayerLayout(const QByteArray& pattern, uint8_t (&rowColour)[2], int (&greenParity)[2])
{
    if (pattern.size() < 16)
        return false;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c)
            if (pattern[r * 2 + c] != pattern[(r % 2) * 2 + c])
                return false;
    for (int r = 0; r < 2; ++r) {
        const uint8_t p0 = uint8_t(pattern[r * 2]), p1 = uint8_t(pattern[r * 2 + 1]);
        if (p0 == 1 && (p1 == 0 || p1 == 2)) {
            rowColour[r] = p1, greenParity[r] = 0;
        } else if (p1 == 1 && (p0 == 0 || p0 == 2)) {
            rowColour[r] = p0, greenParity[r] = 1;
        } else {
            return false;
        }
    }
    return rowColour[0] != rowColour[1] && greenParity[0] != greenParity[1];
}
} // namespace

void DeMosaicBayer(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.size().height() < 8 || plane.size().width() < 2)
        return;
    uint8_t rowColour[2];
    int greenParity[2];
    if (!bayerLayout(pattern, rowColour, greenParity))
        return;
    // Each row depends on the eight rows around it.
    inBands(plane, 64, 16, progress,
            [&](const Band& band, ProgressData* p) { Bayer(band, rowColour, greenParity, p).run(); });
}

} // namespace Qorva::Document::FileFormat

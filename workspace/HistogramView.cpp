#include "workspace/HistogramView.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace Qorva::GUI {

namespace {

constexpr int kShownBins = 20;

// How much of row j a curve of height h covers: all of it below the curve, the fraction h - j in
// the row where the curve ends, nothing above.
double coverage(double h, int j)
{
    if (h >= j + 1)
        return 1.0;
    if (h > j)
        return h - j;
    return 0.0;
}

struct RowColours
{
    QColor none, luminance, chroma, both;

    QColor pick(bool u, bool v) const
    {
        if (u && v)
            return both;
        if (u)
            return luminance;
        return v ? chroma : none;
    }
};

} // namespace

HistogramView::HistogramView(QWidget* parent)
    : QWidget(parent)
    , luminanceColour(190, 190, 190)
    , chromaColour(255, 150, 150)
{
    picture = QPixmap(std::max(1, width()), std::max(1, height()));
    picture.fill(Qt::transparent);
}

std::vector<float> HistogramView::splineSamples(const std::vector<float>& y, int count)
{
    const int n = static_cast<int>(y.size());
    std::vector<float> out(static_cast<std::size_t>(std::max(count, 0)));
    if (n == 0 || count <= 0)
        return out;
    std::vector<double> D(n, 0.0), m(n, 0.0), c(n, 0.0), z(n, 0.0), b(n, 0.0), d(n, 0.0);
    for (int k = 1; k < n; ++k)
        D[k] = double(y[k]) - y[k - 1];
    if (n >= 3) {
        c[1] = -0.25;
        z[1] = 0.75 * (D[2] - D[1]);
        for (int k = 2; k <= n - 2; ++k) {
            const double p = c[k - 1] + 4.0;
            c[k] = -1.0 / p;
            z[k] = (3.0 * (D[k + 1] - D[k]) - z[k - 1]) / p;
        }
        for (int k = n - 2; k >= 1; --k)
            m[k] = c[k] * m[k + 1] + z[k];
    }
    for (int k = 1; k < n; ++k) {
        b[k] = D[k] + (2.0 * m[k] + m[k - 1]) / 3.0;
        d[k] = (m[k] - m[k - 1]) / 3.0;
    }
    const float step = float(n) / float(count);
    float x = 0.0f;
    for (int j = 0; j < count; ++j, x += step) {
        const int l = int(std::floor(x)) + 1;
        if (l < n) {
            const double t = double(x) - l;
            out[j] = float(y[l] + b[l] * t + m[l] * t * t + d[l] * t * t * t);
        } else {
            out[j] = y[n - 1];
        }
    }
    return out;
}

void HistogramView::rebuild()
{
    const int W = width();
    const int H = height();
    picture = QPixmap(std::max(W, 1), std::max(H, 1));
    picture.fill(Qt::transparent);
    if (!hasData || W < 3 || H < 3)
        return;

    std::vector<float> L(kShownBins), C(kShownBins);
    std::int32_t M = 0;
    for (int i = 0; i < kShownBins; ++i) {
        L[i] = float(luminanceHistogram[i + 1]);
        C[i] = float(chromaHistogram[i + 1] / 2);
        M = std::max({M, luminanceHistogram[i + 1], chromaHistogram[i + 1] / 2});
    }
    if (M <= 0)
        return;

    const std::vector<float> lum = splineSamples(L, W - 1);
    const std::vector<float> chroma = splineSamples(C, W - 1);

    QImage image(W - 2, H - 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int R = H - 6;
    const double S = H - 7;
    const double scale = S / M;
    auto barHeight = [&](float sample) { return scale * std::min<double>(sample, M); };

    if (R > 0) {
        const RowColours colours{QColor(0, 0, 0, 0), luminanceColour, chromaColour,
                                 QColor((luminanceColour.red() + chromaColour.red()) / 2,
                                        (luminanceColour.green() + chromaColour.green()) / 2,
                                        (luminanceColour.blue() + chromaColour.blue()) / 2)};
        for (int x = 0; x <= W - 3; ++x) {
            const double u = barHeight(lum[x]);
            const double v = barHeight(chroma[x]);
            for (int j = 0; j < R; ++j) {
                const QColor D = colours.pick(u > j, v > j);
                QColor out = D;
                if (j < R - 1) {
                    const QColor F = colours.pick(u > j + 1, v > j + 1);
                    if (D != F) {
                        // Where a curve ends inside the row, its colour covers only part of it.
                        const double a = (u > j && u <= j + 1) ? coverage(u, j) : 0.0;
                        const double b = (v > j && v <= j + 1) ? coverage(v, j) : 0.0;
                        const double cover = (a > 0 && b > 0) ? a + b - a * b : (a > 0 ? a : b);
                        const double alpha = D.alpha() * cover / 255.0;
                        const double beta = F.alpha() / 255;
                        const double outAlpha = alpha + beta - alpha * beta;
                        if (outAlpha <= 0.0) {
                            out = QColor(0, 0, 0, 0);
                        } else {
                            auto mix = [&](int f, int d) {
                                return int((f * beta * (1.0 - alpha) + d * alpha) / outAlpha + 0.5);
                            };
                            out = QColor(mix(F.red(), D.red()), mix(F.green(), D.green()), mix(F.blue(), D.blue()),
                                         int(outAlpha * 255.0 + 0.5));
                        }
                    }
                }
                image.setPixelColor(x, H - 3 - j, out);
            }
        }
    }

    QPixmap drawn = QPixmap::fromImage(image);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const std::vector<float>* samples : {&lum, &chroma}) {
            QPolygonF line;
            for (int k = 0; k <= W - 3; ++k)
                line << QPointF(k, H - 2 - barHeight((*samples)[k]));
            p.drawPolyline(line);
        }
    }
    picture = drawn;
}

void HistogramView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(1, 1, picture);
    const int W = width();
    const int H = height();
    const QColor window = palette().color(QPalette::Window);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(window.darker(200), 1));
    p.drawLine(0, 0, 0, H - 1);
    p.drawLine(0, 0, W - 1, 0);
    p.setPen(QPen(window.lighter(200), 1));
    p.drawLine(W - 1, 0, W - 1, H - 1);
    p.drawLine(0, H - 1, W - 1, H - 1);
}

void HistogramView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

} // namespace Qorva::GUI

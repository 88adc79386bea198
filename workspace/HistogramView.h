#pragma once
// The noise histograms of the loaded image, drawn as two smooth filled curves (luminance grey,
// colour light red, mixed where they overlap) with thin black outlines. Only bins 1 to 20 are shown;
// the picture is rebuilt on data change and resize, painting only copies it.
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace Qorva::GUI {

class HistogramView : public QWidget
{
    Q_OBJECT

public:
    explicit HistogramView(QWidget* parent = nullptr);

    void rebuild();

    // Resamples y[0..n-1] at count points with a natural cubic spline through (k, y[k]).
    static std::vector<float> splineSamples(const std::vector<float>& y, int count);

    QColor luminanceColour;
    QColor chromaColour;
    bool hasData = false;
    std::array<std::int32_t, 256> luminanceHistogram{};
    std::array<std::int32_t, 256> chromaHistogram{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap picture;
};

} // namespace Qorva::GUI

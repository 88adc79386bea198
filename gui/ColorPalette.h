#pragma once
// Two pickers beside a colour swatch: a spectrum field (hue left to right, lightness top to
// bottom, full saturation) and a strip of the most recently used colours, newest first.
#include "cmm/ColorExchange.h"
#include "gui/ColorWidget.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <vector>

namespace Qorva {
class SettingsGroupRO;
}

namespace Qorva::GUI {

class ColorPalette : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPalette(QWidget* parent = nullptr);

    const DataStorage::ColorExchange& current() const { return m_current; }
    // The spectrum colour at a point of the image (not mapped for the monitor); false outside it.
    bool colorAt(int x, int y, DataStorage::ColorExchange& out) const;
    // The spectrum colour of an image of w x h pixels at (x, y), as 0xAARRGGBB.
    static QRgb spectrumColor(int x, int y, int w, int h);
    // Margins between the widget's border and the spectrum.
    int marginH() const;
    int marginV() const;

signals:
    void colorFinished(Qorva::DataStorage::ColorExchange color);
    void colorSelected(Qorva::DataStorage::ColorExchange color);
    void colorHoverEnter(Qorva::DataStorage::ColorExchange color);
    void colorHoverLeave();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    void rebuildImages();
    bool pickAt(const QPoint& pos, DataStorage::ColorExchange& out) const;

    QCursor eyedropper;
    QImage colourImage;
    QImage greyImage;
    QRect imageRect;
    SwatchFrame frame;
    int cellSize = 11;
    DataStorage::ColorExchange m_current;
};

class RecentColors : public QWidget
{
    Q_OBJECT

public:
    explicit RecentColors(QWidget* parent = nullptr);
    RecentColors(QWidget* parent, int count);

    void buildSwatches(int count);
    // The group is the scope's own when it has a name, else "Gradient/RecentColors" of its store.
    void loadSettings(const SettingsGroupRO& scope);
    void saveSettings(const SettingsGroupRO& scope);
    bool modified() const { return m_modified; }
    int used() const { return m_used; }
    const std::vector<ColorWidget*>& swatches() const { return m_swatches; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ColorSelected(Qorva::DataStorage::ColorExchange color);

public slots:
    void PushColor(Qorva::DataStorage::ColorExchange color);

private:
    bool m_modified = false;
    int m_used = 0;
    std::vector<ColorWidget*> m_swatches;
    QWidget* container = nullptr;
};

} // namespace Qorva::GUI

#pragma once
// GeneralSlider: a QSlider with a colour-gradient groove that maps the mouse straight to a value
// and reports the value the user settled on through finalizedValue (at the end of a drag, or at
// once for keyboard, wheel and program changes). ColorSliderNew: its compact variant for colour
// components, drawn by the style as a thin gradient bar with a diamond handle.
#include <QBrush>
#include <QColor>
#include <QSlider>

#include <vector>

namespace Qorva::GUI {

class GeneralSlider : public QSlider
{
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    // Colours evenly spaced from the minimum end to the maximum end, used as they are.
    void setColors(const std::vector<QColor>& colors);
    // The same after converting each colour for the monitor that shows the slider.
    void setColorsManaged(const std::vector<QColor>& colors);
    int positionCount() const { return maximum() - minimum() + 1; }
    bool isPressed() const { return pressed; }

    // The value under a widget position, clamped by setValue later.
    int valueAtPoint(QPoint pos) const;

signals:
    void finalizedValue(int v);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void updateGradient();

    int halfHandle = 0;
    QBrush grooveBrush { Qt::transparent, Qt::SolidPattern };

private slots:
    void OnValueChanged(int v);
    void OnReleasedValue();

private:
    bool pressed = false;
    bool handleHovered = false;
    std::vector<QColor> stops;
};

// No meta-object of its own: it reports itself as a GeneralSlider.
class ColorSliderNew : public GeneralSlider
{
public:
    explicit ColorSliderNew(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

} // namespace Qorva::GUI

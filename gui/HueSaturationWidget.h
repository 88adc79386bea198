#pragma once
// A colour wheel for picking a tint: the angle around the centre is the hue, the distance from the
// centre the saturation, at a lightness of one half.
#include <QImage>
#include <QRgb>
#include <QWidget>

namespace Qorva::GUI {

struct HueSat {
    float hue = 0;         // in turns, 0 inclusive to 1 exclusive, 0 = red
    float saturation = 0;  // 0 to 1
};

class HueSaturationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HueSaturationWidget(QWidget* parent = nullptr);

    HueSat hueSaturation() const { return value; }
    void setHueSaturation(HueSat v);

    // The wheel's colour of a hue (turns) and saturation: grey (128, 128, 128) for no saturation.
    static QRgb wheelColor(double hue, double saturation);
    // Saturation of a distance relative to the radius: grey within a tenth, 1 at the rim.
    static double radialSaturation(double t);

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void pick(const QPoint& pos);
    void store(HueSat v);

    HueSat value;
    bool pendingChange = false;
    bool dragging = false;
    QImage wheel;
};

} // namespace Qorva::GUI

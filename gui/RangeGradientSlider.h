#pragma once
// A horizontal gradient bar with any number of handles standing below it, each holding a
// position from 0 to 1. Handles keep their order unless crossing is allowed; in paired mode the
// handles form pairs (0, 1), (2, 3), ..., each one point split into a left and a right half that
// move together while joined. During a drag a handle's position is reported once it has rested
// for 8 ticks of a 32 ms timer (valueChanged with defferedValueChanged) and at the release;
// valueCommit closes every drag that moved something.
#include <QBrush>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace Qorva::GUI {

class RangeGradientSlider : public QWidget
{
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);
    ~RangeGradientSlider() override;

    int count() const { return int(handles.size()); }
    // A handle's position; 0 for an index outside 0 .. count - 1.
    float value(int index) const;
    void setValues(const QList<float>& values);
    void setValue(int index, float pos, bool split);
    void setGradientColors(const QColor& start, const QColor& end);
    void setHandleColor(int index, const QColor& fill, const QColor& outline);
    void setPaired(bool paired);
    bool isPaired() const { return paired; }
    void setCrossingAllowed(bool allowed);
    bool crossingAllowed() const { return crossing; }
    bool isHandleAt(int index, float pos) const;
    // Front-most handle first.
    QList<int> stackingOrder() const { return order; }

signals:
    void valueChanged(int slider, float pos);
    void defferedValueChanged();
    void valueCommit();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Handle {
        float position = 0.0f;
        float lastReported = 0.0f;
        QColor fill { Qt::white };
        QColor outline { Qt::black };
        QPixmap picture;
    };
    struct Geometry {
        int m, hh, right, bottom, span;
    };
    Geometry geometry() const;
    int partnerOf(int i) const;
    int pixelOf(float pos, int span) const;
    void buildPicture(int i, const Geometry& g);
    void dropPictures();
    void bringToFront(int handle, int place);
    void dragTo(int x, bool split);
    void killReportTimer();
    void report();

    std::vector<Handle> handles;
    QList<int> order;
    bool paired = false;
    bool crossing = false;
    QColor gradientStart { Qt::black };
    QColor gradientEnd { Qt::white };
    QBrush gradientBrush { Qt::transparent, Qt::SolidPattern };
    int brushWidth = -1;
    int dragged = -1;
    int partner = -1;
    float pressPosition = 0.0f;
    float partnerPressPosition = 0.0f;
    int grabOffset = 0;
    bool pressed = false;
    bool firstStep = false;
    int timerId = 0;
    int ticks = 0;
    int pending = -1;

    // Non-zero while a deferred report of any slider is being emitted.
    static int reportGuard;
};

} // namespace Qorva::GUI

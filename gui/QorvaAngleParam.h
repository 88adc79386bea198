#pragma once
// The row that edits a direction in whole degrees: a caption, a small round dial and a wrapping
// spin box. The dial reports intermediate angles through shiftChanged and the final one at every
// release through valueChanged; the row reports a value when a gesture is finished or after
// 500 ms of quiet, and never the same value twice in a row.
#include <QFrame>
#include <QTimer>

class QLabel;
class QSpinBox;

namespace Qorva::GUI {

class QorvaAngle : public QFrame
{
    Q_OBJECT

public:
    explicit QorvaAngle(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The public value: the stored angle less the offset.
    int value() const { return angle - shift; }
    int rangeMinimum() const { return minimum; }
    int span() const { return halfCircle ? 180 : 360; }
    void setMinimum(int m) { minimum = m; }
    void setInverted(bool on) { inverted = on; }
    void setHalfCircle(bool on) { halfCircle = on; }
    bool isHalfCircle() const { return halfCircle; }
    // The angle under a widget position, wrapped into the range.
    int angleAt(QPointF p) const;

signals:
    void valueChanged(int val);
    void shiftChanged(int val);

public slots:
    void setValue(int val);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int wrap(int v) const;
    void setFromMouse(int a, Qt::KeyboardModifiers modifiers);
    // Inset of the dial from the widget edges, its centre and radius.
    struct Geometry {
        double inset, w, h;
        QPointF centre;
        double radius;
    };
    Geometry geometry() const;

    int angle = 0;
    int minimum = -180;
    int shift = 0;
    bool inverted = true;
    bool halfCircle = false;
};

} // namespace Qorva::GUI

class QorvaAngleParam : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit QorvaAngleParam(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setHalfCircle(bool on);
    void setInverted(bool on);
    void setMinimum(int m);

    QSpinBox* spinBox() const { return m_spinBox; }
    Qorva::GUI::QorvaAngle* dial() const { return m_dial; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void valueChanged(int val);

public slots:
    void setValue(int val);

private slots:
    void my_valueChanged(int val = 9999);
    void my_shiftChanged(int val);

private:
    void copyAcross(int v);

    QLabel* labelAngle = nullptr;
    QLabel* label = nullptr;
    Qorva::GUI::QorvaAngle* m_dial = nullptr;
    QSpinBox* m_spinBox = nullptr;
    QTimer settleTimer;
    int lastValue = 0;
};

#pragma once
// The kit's spin boxes: a Qt spin box wrapped in a plain widget that reports a user's value only
// when it matters. While the focused box is being typed into or spun, valueChanged waits until the
// input has been quiet for 8 ticks of a 32 ms timer; finalizedValue repeats the value when editing
// ends. Values set by the program are not reported back.
#include <QAbstractSpinBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QPoint>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <functional>

// Marks a value that has never been reported.
inline constexpr int kNothingReported = -777777;

template <class Box, class T>
class tQorvaSpinBox : public QWidget
{
public:
    explicit tQorvaSpinBox(QWidget* parent = nullptr);
    ~tQorvaSpinBox() override;

    Box* spinBox() const { return m_spinBox; }
    void setKeyboardTracking(bool on);
    void setPopupMode(bool on) { popupMode = on; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    virtual void valueChanged(T v) = 0;
    virtual void finalizedValue(T v) = 0;
    virtual void showPopup() = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The setValue slot of both concrete classes.
    void setValueImpl(T v);

private:
    void innerValueChanged(T v);
    void editingFinished();
    void killQuietTimer();

    QPointer<Box> m_spinBox;
    bool keyboardTracking = true;
    bool focused = false;
    bool popupMode = false;
    int timerId = 0;
    int quietTicks = 0;
    T lastValue = T(kNothingReported);
    T lastFinalized = T(kNothingReported);

    // Non-zero while a timer-driven valueChanged of this instance type is being emitted.
    static int timerEmitDepth;
};

extern template class tQorvaSpinBox<QSpinBox, int>;
extern template class tQorvaSpinBox<QDoubleSpinBox, double>;

class QorvaSpinBox : public tQorvaSpinBox<QSpinBox, int>
{
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit QorvaSpinBox(QWidget* parent = nullptr);

    QString suffix() const { return spinBox()->suffix(); }
    void setSuffix(const QString& s) { spinBox()->setSuffix(s); }
    QString prefix() const { return spinBox()->prefix(); }
    void setPrefix(const QString& s) { spinBox()->setPrefix(s); }
    QString cleanText() const { return spinBox()->cleanText(); }
    int minimum() const { return spinBox()->minimum(); }
    void setMinimum(int v) { spinBox()->setMinimum(v); }
    int maximum() const { return spinBox()->maximum(); }
    void setMaximum(int v) { spinBox()->setMaximum(v); }
    int singleStep() const { return spinBox()->singleStep(); }
    void setSingleStep(int v) { spinBox()->setSingleStep(v); }
    int value() const { return spinBox()->value(); }
    int displayIntegerBase() const { return spinBox()->displayIntegerBase(); }
    void setDisplayIntegerBase(int base) { spinBox()->setDisplayIntegerBase(base); }
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const { return spinBox()->buttonSymbols(); }
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols s) { spinBox()->setButtonSymbols(s); }
    Qt::Alignment alignment() const { return spinBox()->alignment(); }
    void setAlignment(Qt::Alignment a) { spinBox()->setAlignment(a); }

signals:
    void valueChanged(int v) override;
    void finalizedValue(int v) override;
    void showPopup() override;

public slots:
    void setValue(int v) { setValueImpl(v); }
};

class QorvaSpinBoxDbl : public tQorvaSpinBox<QDoubleSpinBox, double>
{
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)

public:
    explicit QorvaSpinBoxDbl(QWidget* parent = nullptr);

    QString prefix() const { return spinBox()->prefix(); }
    void setPrefix(const QString& s) { spinBox()->setPrefix(s); }
    QString suffix() const { return spinBox()->suffix(); }
    void setSuffix(const QString& s) { spinBox()->setSuffix(s); }
    QString cleanText() const { return spinBox()->cleanText(); }
    int decimals() const { return spinBox()->decimals(); }
    void setDecimals(int d) { spinBox()->setDecimals(d); }
    double minimum() const { return spinBox()->minimum(); }
    void setMinimum(double v) { spinBox()->setMinimum(v); }
    double maximum() const { return spinBox()->maximum(); }
    void setMaximum(double v) { spinBox()->setMaximum(v); }
    double singleStep() const { return spinBox()->singleStep(); }
    void setSingleStep(double v) { spinBox()->setSingleStep(v); }
    double value() const { return spinBox()->value(); }
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const { return spinBox()->buttonSymbols(); }
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols s) { spinBox()->setButtonSymbols(s); }

signals:
    void valueChanged(double v) override;
    void finalizedValue(double v) override;
    void showPopup() override;

public slots:
    void setValue(double v) { setValueImpl(v); }
};

// Turns a Ctrl + left-button drag over a spin box's text into step requests, one per pixel of
// horizontal movement, handed to the owner's callback. A box that has one carries the dynamic
// property "GlobalSliderModeDisable" so that the styles' application-wide drag leaves it alone.
class SpinBoxQuellor : public QObject
{
    Q_OBJECT

public:
    explicit SpinBoxQuellor(QObject* parent = nullptr);

    void attach(QAbstractSpinBox* box, std::function<void(int)> onStep);
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void stepBy(int v);

private:
    bool armed = false;
    bool pressed = false;
    bool dragging = false;
    QPoint lastPos;
};

#pragma once
// QorvaDualSlider: a slider with two ordered handles kept in a real range and reported also in an
// integer user range; the left value never exceeds the right one less a minimum gap, and the band
// between the handles can be dragged to move both. QorvaDualParam: a row for a lower and an upper
// bound, two spin boxes around a name over such a slider, reporting each change at once through
// sliderChanged and, 250 ms after the last change or at the end of an edit or a drag, through
// valueChanged.
#include <QColor>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QSpinBox;

class QorvaDualSlider : public QWidget
{
    Q_OBJECT

public:
    enum Part { None = 0, LeftHandle = 1, RightHandle = 2, Band = 3 };

    explicit QorvaDualSlider(QWidget* parent = nullptr);

    void setUserRange(int minimum, int maximum);
    void setRealRange(double minimum, double maximum);
    void setUserValues(int left, int right);
    void setMinGap(double gap);
    int userValue(double real) const;
    double realValue(int user) const;

    int leftUserValue() const { return userValue(leftReal); }
    int rightUserValue() const { return userValue(rightReal); }
    double leftRealValue() const { return leftReal; }
    double rightRealValue() const { return rightReal; }
    int pressedPartNow() const { return pressedPart; }
    // Handle centres in pixels from the left edge.
    int leftHandleX() const;
    int rightHandleX() const;

    // The colours of the range gradient, shown at the next paint.
    std::vector<QColor> colors;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void leftUserValueChanged(int v);
    void rightUserValueChanged(int v);
    void leftRealValueChanged(double v);
    void rightRealValueChanged(double v);
    void userRangeChanged(int minimum, int maximum);
    void realRangeChanged(double minimum, double maximum);
    void editingFinished();

public slots:
    void setLeftUserValue(int v);
    void setRightUserValue(int v);
    void setLeftRealValue(double v);
    void setRightRealValue(double v);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void takeMetrics();
    int half() const { return handleWidth / 2; }
    // Pixels onto which the real range is mapped; 0 or less when the slider is narrower than its
    // handles.
    int track() const;
    double realAt(double x) const;
    void dragTo(int x);
    void emitLeft();
    void emitRight();

    int userMin = 0, userMax = 100;
    double realMin = 0.0, realMax = 100.0;
    double leftReal = 0.0, rightReal = 100.0;
    double minGap = 3.0;
    double pressSum = -1.0;
    int handleGap = 5;
    bool bandDraggable = true;
    int pressedPart = None;
    int hoverPart = None;
    int lastX = 0;
    bool dragging = false;
    int handleWidth = 3;
    int handleHeight = 8;
};

class QorvaDualParam : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit QorvaDualParam(QWidget* parent = nullptr);
    ~QorvaDualParam() override;

    void setRange(int userMin, int userMax, double realMin, double realMax);
    void setMinimumDistance(int distance);
    void setSliderColors(const std::vector<QColor>& colors);
    QString text() const;
    void setText(const QString& text);

    QSpinBox* minValueBox() const;
    QSpinBox* maxValueBox() const;
    QorvaDualSlider* slider() const;

signals:
    void valueChanged(int left, int right);
    void sliderChanged(int left, int right);

public slots:
    void setValues(int left, int right);

private slots:
    void MinValueChanged(int v);
    void MaxValueChanged(int v);
    void setMinValue(int v);
    void setMaxValue(int v);
    void emitValueChanged();

private:
    struct Form;
    void updateSpinBoxWidths();
    void handFocus(QSpinBox* box, QSpinBox* other, int part);

    std::unique_ptr<Form> form;
    int minDistance = 0;
    std::unique_ptr<QTimer> timer;
    int lastLeft = 0;
    int lastRight = 0;
};

#pragma once
// SliderAndSpinBox: the compact colour-component row (a one-letter label, a colour-gradient
// slider and a narrow spin box), whose slider position is a scaled image of the value.
// PopupSlider and PopupSliderDbl: spin-box-like value fields whose slider opens in a popup under
// the field when the down arrow is pressed.
#include "gui/Param.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QAbstractSlider;
class QFrame;
class QLabel;
class QorvaSpinBox;
class QorvaSpinBoxDbl;

namespace Qorva::GUI {

class ColorSliderNew;
class GeneralSlider;

class SliderAndSpinBox : public QWidget
{
    Q_OBJECT

public:
    explicit SliderAndSpinBox(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int v);
    int value() const;
    void setLabelText(const QString& text);
    void setSliderColors(const QColor& start, const QColor& end);
    void setSliderColors(const std::vector<QColor>& colors);

    ColorSliderNew* slider() const { return m_slider; }
    QorvaSpinBox* spinBox() const { return m_spinBox; }
    int positionOf(int value) const;
    int valueAt(int position) const;

signals:
    void valueChanged(int v);

protected:
    bool event(QEvent* e) override;

private slots:
    void OnSliderChanged(int p);
    void OnSpinBoxChanged(int v);

private:
    void placeSlider();

    int minimum = 0;
    int count = 100;
    QLabel* label = nullptr;
    ColorSliderNew* m_slider = nullptr;
    QorvaSpinBox* m_spinBox = nullptr;
};

// The shared frame of the two popup sliders: Box the kit's spin box, T its value, Scale the
// drawing scale that places the slider.
template <class Box, class T, class Scale>
class tPopupSlider : public QWidget
{
public:
    explicit tPopupSlider(QWidget* parent = nullptr);
    ~tPopupSlider() override;

    Box* spinBox() const { return m_spinBox; }
    QAbstractSlider* slider() const { return m_slider; }
    bool isPopupOpen() const;
    // The range of the field and of its popup slider (the scale is rebuilt).
    void setRange(T minimum, T maximum);

    virtual void valueChanged(T v) = 0;
    virtual void finalizedValue(T v) = 0;
    virtual void beginPopup() = 0;
    virtual void endPopup(bool accepted) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void setValueImpl(T v);
    QString suffixImpl() const;
    void setSuffixImpl(const QString& s);

private:
    void openPopup();
    void closePopup(bool accepted);
    void sliderMoved(int p);
    void spinChanged(T v);
    int sliderLength(T minimum, T maximum) const;

    QPointer<Box> m_spinBox;
    QPointer<QAbstractSlider> m_slider;
    QFrame* popup = nullptr;
    T value {};
    T valueAtOpen {};
    std::unique_ptr<Scale> scale;
    bool closing = false;
};

class PopupSlider : public tPopupSlider<QorvaSpinBox, int, ParamDrawingScale>
{
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit PopupSlider(QWidget* parent = nullptr);

    QString suffix() const { return suffixImpl(); }
    void setSuffix(const QString& s) { setSuffixImpl(s); }
    QString prefix() const;
    void setPrefix(const QString& s);
    QString cleanText() const;
    int minimum() const;
    void setMinimum(int v);
    int maximum() const;
    void setMaximum(int v);
    int singleStep() const;
    void setSingleStep(int v);
    int value() const;
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a);

signals:
    void valueChanged(int v) override;
    void finalizedValue(int v) override;
    void beginPopup() override;
    void endPopup(bool accepted) override;

public slots:
    void setValue(int v) { setValueImpl(v); }
};

class PopupSliderDbl : public tPopupSlider<QorvaSpinBoxDbl, double, ParamDblDrawingScale>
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

public:
    explicit PopupSliderDbl(QWidget* parent = nullptr);

    QString prefix() const;
    void setPrefix(const QString& s);
    QString suffix() const { return suffixImpl(); }
    void setSuffix(const QString& s) { setSuffixImpl(s); }
    QString cleanText() const;
    int decimals() const;
    void setDecimals(int d);
    double minimum() const;
    void setMinimum(double v);
    double maximum() const;
    void setMaximum(double v);
    double singleStep() const;
    void setSingleStep(double v);
    double value() const;

signals:
    void valueChanged(double v) override;
    void finalizedValue(double v) override;
    void beginPopup() override;
    void endPopup(bool accepted) override;

public slots:
    void setValue(double v) { setValueImpl(v); }
};

} // namespace Qorva::GUI

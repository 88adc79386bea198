#pragma once
// The small colour button: shows a colour, opens the colour dialog through the button hook on a
// click (or a double click), and reports a new colour as its QColor::rgba.
#include "cmm/ColorExchange.h"

#include <QColor>
#include <QPen>
#include <QTimer>
#include <QToolButton>

class colorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit colorButton(QWidget* parent = nullptr);
    ~colorButton() override;

    QColor color() const { return m_color; }
    QColor displayColor() const { return m_displayColor; }
    void setColor(const QColor& colour);
    // 0: a click opens the dialog; 1: a double click opens it; 2: no dialog.
    void setDialogMode(int mode);
    int dialogMode() const { return m_dialogMode; }
    // The slot setColor(int) takes the alpha byte; a right click or Alt + left click clears.
    void setAlphaEnabled(bool on) { alphaEnabled = on; }
    // Drawn by the button itself with square frames instead of by the style.
    void setPlainFrame(bool on) { plainFrame = on; update(); }
    // The marching-ants frame around the swatch.
    void setAnimated(bool on);

signals:
    void valueChanged(int rgba);
    void mouseDblClickEvent();

public slots:
    void showDialog();
    void setColor(int rgba);
    void updateAnimate();

private slots:
    void onColorSelected(Qorva::DataStorage::ColorExchange c);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void openDialog();

    QColor m_color;
    QColor m_displayColor;
    bool alphaEnabled = false;
    bool plainFrame = false;
    int m_dialogMode = -1;
    int animationPhase = 0;
    QTimer animationTimer;
    QPen antsPen;
};

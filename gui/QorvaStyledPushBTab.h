#pragma once
// QorvaStyledPushBTab: a checkable, mutually exclusive, flat push button that the style paints as
// one tab of a two-tab switch (the dynamic properties "Before" and "After" tell the tabs apart).
// QorvaToolButtonStyle: a style for tool buttons that draws only the icon, the menu arrow and the
// text, without any button panel.
#include <QCommonStyle>
#include <QPushButton>

class QorvaStyledPushBTab : public QPushButton
{
    Q_OBJECT

public:
    explicit QorvaStyledPushBTab(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool marked = false;
};

class QorvaToolButtonStyle : public QCommonStyle
{
public:
    QorvaToolButtonStyle() = default;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

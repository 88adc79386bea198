#pragma once
// A proxy style that lets a test see what a widget hands to its style for the product's own
// elements (offsets from the custom bases) before the base style draws the rest.
#include <QProxyStyle>
#include <QStyleFactory>

#include <functional>

namespace GuiTest {

class RecordingStyle : public QProxyStyle
{
public:
    // Called with the element number and the option of every custom element asked for.
    std::function<void(int element, const QStyleOption* option)> onCustom;
    // Called with every complex control, Qt's own included, before it is drawn.
    std::function<void(int control, const QStyleOptionComplex* option)> onComplex;
    int customCalls = 0;

    RecordingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (e >= PE_CustomBase)
            record(e, o);
        else
            QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (e >= CE_CustomBase)
            record(e, o);
        else
            QProxyStyle::drawControl(e, o, p, w);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override
    {
        if (onComplex)
            onComplex(c, o);
        if (c >= CC_CustomBase)
            record(c, o);
        else
            QProxyStyle::drawComplexControl(c, o, p, w);
    }

private:
    void record(int element, const QStyleOption* option) const
    {
        auto* self = const_cast<RecordingStyle*>(this);
        ++self->customCalls;
        if (onCustom)
            onCustom(element, option);
    }
};

} // namespace GuiTest

#pragma once
// What the news widgets ask of the product's style, in one place. The style library is built
// beside these widgets; until its functions are joined here, these give a plain Qt style's
// answers: scale 1, not the modern family, the product's dark look, and icons by property only.
#include <QAbstractButton>
#include <QVariant>
#include <QSize>

namespace Qorva::GUI::NewsStyle {

inline double scale() { return 1.0; }
inline bool isModern() { return false; }
inline bool productUsesDarkLook() { return true; }

inline void setIcon(QAbstractButton* button, const char* icon, const char* shape, QSize size)
{
    button->setProperty("qorvaShape", QString::fromLatin1(shape));
    button->setProperty("qorvaIcon", QString::fromLatin1(icon));
    if (size.width() > 0 && size.height() > 0)
        button->setProperty("qorvaIconSize", size);
}

// The custom controls of the product's style that draw the news button and an item's background.
inline constexpr int newsButtonOptionType = 0xf000001;
inline constexpr int newsButtonControl = 0xf0000002;
inline constexpr int newsItemPrimitive = 0xf000002;

} // namespace Qorva::GUI::NewsStyle

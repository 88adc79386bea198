#pragma once
// Style options of the product's own controls that the styles read.
#include <QStyleOption>

namespace Qorva::Style {

// The line dock's option: after the complex fields the dock area, the four layout margins and
// the orientation of the dock.
struct StyleOptionLineDock : QStyleOptionComplex
{
    enum { Type = SO_ComplexCustomBase + 1 };
    enum { Version = 1 };
    StyleOptionLineDock() : QStyleOptionComplex(Version, Type) {}

    int dockArea = 0;
    int margins[4] = {0, 0, 0, 0};
    int orientation = 0;
};

} // namespace Qorva::Style

#pragma once
// What the widgets ask of the product's styles, read through these few functions only: the UI
// scale, the look tests, extended palette colours, the "IgnoreScale" mark and cursors.
#include <QColor>
#include <QCursor>
#include <QSize>
#include <QStyle>

class QObject;
class QWidget;

namespace Qorva::GUI::detail {

// The UI scale of the application's style; 1.0 when it is not one of ours.
double uiScale();
// True when the product shows only the dark-look family (always in this product).
bool productUsesDarkLook();
bool isModern();
bool isDarkShadow();
// The extended palette colour of role in the application's style, else fallback.
QColor extendedColor(int role, const QColor& fallback);
void setIgnoreScale(QObject* object, bool ignore, bool recursive);
// A cursor picture from ":/cursors/"; the arrow cursor when it cannot be loaded.
QCursor loadCursor(const char* name, int hotX, int hotY, QSize size = QSize(-1, -1));

// Extended palette roles the widgets ask for by number.
enum ExtendedRole {
    RoleRGBSliderHandleColor = 91,
    RoleSpinBoxBackgroundColor = 83,
    RoleComboBoxFrameColor = 86,
};

// Minimum width of a parameter row's spin box, asked of the application style.
int paramSpinBoxWidth();

} // namespace Qorva::GUI::detail

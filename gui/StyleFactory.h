#pragma once
// Creating a style by name, the names a user may pick, and the two preference combo boxes.
#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QStyle;

namespace Qorva::Style {

// A new style of that exact name; any other name gives a QorvaStyle. The caller owns it until
// it is installed.
QStyle* createStyle(const QString& name);
// Every name createStyle knows except the legacy proxy style, in a fixed order.
QStringList styleNames();
// Whether this product offers the three Shadow looks only (it does).
bool productUsesDarkLook();
QString defaultStyleName();
// The setting "Preferences/ShowOldStyle" of the root group.
bool showOldStyles();
bool isSelectableStyle(const QString& name);
// An offered name for any stored one.
QString normalizeStyleName(const QString& name);
// About the application's installed style.
bool isModern();
bool isDarkShadow();
// Window flags of fixed-size dialogs.
Qt::WindowFlags dialogWindowFlags();

// The start-up's style step: the stored name, normalised, made into a style and installed with
// the stored factor (the style's scale setter for the product's styles). Returns the installed
// style, owned by Qt.
QStyle* applyStoredStyle(const QString& storedName, double storedScale);
// Makes the style step of the application object read "Style" and "UIScale" (default: the
// automatic factor) from the root of the application's settings and apply them; the program
// calls it before it builds the application, keeping the other hooks.
void installApplicationStyleHook();

void fillStyleCombo(QComboBox* combo);
// With the largest offered factor of the screens, or the one given.
void fillScaleCombo(QComboBox* combo);
void fillScaleCombo(QComboBox* combo, double maximum);
void setComboEditable(QComboBox* combo, bool editable);

} // namespace Qorva::Style

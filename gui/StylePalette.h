#pragma once
// The XML palette files of the styles, the extended colour roles, and the fake-disabled look
// that keeps a disabled widget tree looking enabled.
#include "gui/QorvaStyle.h"

#include <QColor>
#include <QPalette>

class QWidget;
class QXmlStreamReader;

namespace Qorva::Style {

// Limits of the palette readers: larger files and deeper or longer documents are refused whole
// (the reader returns its base).
constexpr qint64 kMaxPaletteFileBytes = 1 << 20;

// The colour of the extended role in the installed style's table, else the fallback.
QColor extendedColor(int role, const QColor& fallback = QColor());
QColor extendedColor(const char* roleName, const QColor& fallback = QColor());
QColor extendedPaletteColor(const ExtendedPalette& map, int role, const QColor& fallback = QColor());

// Both readers return their base unchanged for malformed XML and throw std::runtime_error
// ("Type of document is not a palette") for another document type.
QPalette readStandardPalette(QXmlStreamReader& reader, const QPalette& base);
ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& base);

// A standard palette file read whole; an empty palette (and a warning) when it cannot be read.
QPalette readStandardPaletteFile(const QString& path);

QPalette::ColorRole standardRoleByName(const QString& name);
// 1..128, 0 for "None" or an unknown name.
int extendedRoleByName(const QString& name);
QString extendedRoleName(int role);

// state 1 marks the widget (and, when recursive, its tree) fake-disabled, -1 clears it.
void setFakeDisabled(QWidget* widget, int state, bool recursive);
bool isFakeDisabled(const QWidget* widget);

} // namespace Qorva::Style

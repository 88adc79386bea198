#pragma once
// Drawing that the Modern look and the Shadow looks share.
#include "gui/QorvaStyle.h"

#include <QStyleOption>

class QPainter;
class QWidget;

namespace Qorva::Style {

enum class ModernMenu { Modern, Shadow };

void drawMenuItemShared(const ModernStyle* style, const QStyleOptionMenuItem* item, QPainter* p, const QWidget* w,
                        ModernMenu look);
void drawComboLabelShared(const ModernStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w);
// The handle of a tool-bar panel whose option asks for one.
void drawToolBarHandleOf(const QStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w);

} // namespace Qorva::Style

#pragma once
// Drawing that the classic, Modern and Shadow looks share.
#include "gui/QorvaStyle.h"

#include <QStyleOption>

class QPainter;
class QWidget;

namespace Qorva::Style {

enum class ModernMenu { Classic, Modern, Shadow };

void drawMenuItemShared(const QorvaStyle* style, const QStyleOptionMenuItem* item, QPainter* p, const QWidget* w,
                        ModernMenu look);
void drawComboLabelShared(const QorvaStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w);
// The scroll-bar slider of the Modern looks: a pill in the given rectangle, lighter when hovered.
void drawScrollPill(const QorvaStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QRectF& pill);
// The handle of a tool-bar panel whose option asks for one.
void drawToolBarHandleOf(const QStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w);

// A push-button label; the classic look (modern false) wraps every label and keeps ButtonText.
void drawPushLabel(const QorvaStyle* style, const QStyleOptionButton* button, QPainter* p, const QWidget* w, bool modern);
// An item-view item whose selected icon stays untinted; changed: the fake-disabled rule changed
// the option, so no widget is passed on.
void drawItemViewItem(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, bool changed);
// A frame by its shape; the Modern looks add rounded panels and the "Crutch" and "needToHide" lines.
void drawShapedFrame(const QorvaStyle* style, const QStyleOptionFrame* frame, QPainter* p, const QWidget* w, bool modern);

} // namespace Qorva::Style

#pragma once
// The item class of the main window's dock layout lists: a widget item whose geometry and widget
// margins the styles read to draw the separators between docks.
#include <QWidgetItem>

namespace Qorva::GUI {

class MainWindowItem : public QWidgetItem
{
public:
    explicit MainWindowItem(QWidget* widget) : QWidgetItem(widget) {}
};

} // namespace Qorva::GUI

#pragma once
// How every colour control opens a colour dialog (two process-wide hooks, a plain Qt dialog until
// the program installs its own), and how it shows a colour on the screen that shows it.
#include "cmm/ColorExchange.h"

#include <QColor>
#include <QColorDialog>
#include <QImage>
#include <QString>

class QObject;
class QWidget;

namespace Qorva::GUI {

// Opens a dialog on the colour; the receiver offers the slot
// "onColorSelected( Qorva::DataStorage::ColorExchange )", to which the dialog's colorSelected is
// connected. The title is used when it is not empty.
using ColorDialogHook = void (*)(const DataStorage::ColorExchange& color, QObject* receiver, const QString& title);

// Called by the colour buttons, and by the colour swatches; both start as openDefaultColorDialog.
extern ColorDialogHook colorButtonDialogHook;
extern ColorDialogHook colorWidgetDialogHook;

void openDefaultColorDialog(const DataStorage::ColorExchange& color, QObject* receiver, const QString& title);

// The RGB value of Qt::transparent: what a dialog reports when nothing was chosen.
const DataStorage::ColorExchange& transparentColorExchange();

// The colour as the widget's screen shows it: mapped through the monitor profile of that screen.
QColor screenColor(QWidget* widget, const DataStorage::ColorExchange& color);
QColor screenColor(QWidget* widget, const QColor& color);
// Maps a 32-bit image (ARGB32 or RGB32) in place from the working RGB space to the monitor profile
// of the widget's screen; the pixels stay as they are when no conversion is needed.
void imageToScreen(QWidget* widget, QImage& image);

// Qt's own colour dialog reporting its choice as a ColorExchange.
class DefaultColorDialog : public QColorDialog
{
    Q_OBJECT

public:
    DefaultColorDialog(const QColor& initial, QObject* receiver, const QString& title);

    void done(int r) override;

signals:
    void colorSelected(Qorva::DataStorage::ColorExchange color);
};

} // namespace Qorva::GUI

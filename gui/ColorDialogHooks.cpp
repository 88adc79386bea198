#include "gui/ColorDialogHooks.h"

#include "cmm/CMMProcessing.h"
#include "cmm/cManagerCMM_Profile.h"

#include <QWidget>

namespace Qorva::GUI {

ColorDialogHook colorButtonDialogHook = openDefaultColorDialog;
ColorDialogHook colorWidgetDialogHook = openDefaultColorDialog;

const DataStorage::ColorExchange& transparentColorExchange()
{
    static const DataStorage::ColorExchange value { QColor(Qt::transparent) };
    return value;
}

QColor screenColor(QWidget* widget, const DataStorage::ColorExchange& color)
{
    auto* profiles = DataStorage::cManagerCMM_Profile::instance();
    return color.toQColor(profiles->getProfile(DataStorage::cManagerCMM_Profile::screenProfileName(widget)));
}

QColor screenColor(QWidget* widget, const QColor& color)
{
    return screenColor(widget, DataStorage::ColorExchange(color));
}

void imageToScreen(QWidget* widget, QImage& image)
{
    if (image.isNull() || image.depth() != 32)
        return;
    auto* profiles = DataStorage::cManagerCMM_Profile::instance();
    DataStorage::PixelFormat bgra;
    bgra.setBGRA8();
    const CMM::cProcessing::ptr_t processing = DataStorage::getCMMProcessing(
        bgra, {}, bgra, profiles->getProfile(DataStorage::cManagerCMM_Profile::screenProfileName(widget)), {});
    if (!processing)
        return;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        processing->process(row, row, image.width());
    }
}

void openDefaultColorDialog(const DataStorage::ColorExchange& color, QObject* receiver, const QString& title)
{
    DefaultColorDialog dialog(color.toQColor(), receiver, title);
    dialog.exec();
}

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QObject* receiver, const QString& title)
    : QColorDialog(initial, qobject_cast<QWidget*>(receiver))
{
    DataStorage::ColorExchange::metaTypeId();
    setWindowTitle(title);
    if (receiver)
        connect(this, SIGNAL(colorSelected(Qorva::DataStorage::ColorExchange)), receiver,
                SLOT(onColorSelected(Qorva::DataStorage::ColorExchange)));
}

void DefaultColorDialog::done(int r)
{
    if (r == QDialog::Accepted) {
        // The selected colour is only stored by the base's done; until then it is the current one.
        const QColor chosen = currentColor();
        emit colorSelected(DataStorage::ColorExchange(chosen.isValid() ? chosen : QColor(Qt::transparent)));
    }
    QColorDialog::done(r);
}

} // namespace Qorva::GUI

#include "gui/CommonText.h"

#include "app/Product.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace Qorva::GUI {

namespace {

struct CommonText
{
    const char* tooltip;
    const char* hint;
};

// Indexed by type; the home page (12) is built from the product's name.
constexpr CommonText kTexts[] = {
    { nullptr, nullptr },
    { QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "LoadImage_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "SaveImage_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "Print_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "Help_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "Info_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "Apply_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "Run_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Cancel the result"), QT_TRANSLATE_NOOP("CommonText", "Cancel_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT") },
    { nullptr, nullptr },
    { QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT") },
};

constexpr int kHomePage = 12;

} // namespace

void SetCommonText(QAbstractButton* button, int type)
{
    QString tooltip;
    QString hint;
    if (type == kHomePage) {
        tooltip = QCoreApplication::translate("MacMenu", "%1 home page...").arg(productDisplayName());
    } else if (type > 0 && type < int(std::size(kTexts))) {
        tooltip = QCoreApplication::translate("CommonText", kTexts[type].tooltip);
        hint = QCoreApplication::translate("CommonText", kTexts[type].hint);
    }
    if (!button)
        return;
    button->setText(QString());
    button->setToolTip(tooltip);
    button->setStatusTip(hint);
}

QString StripLabelSuffix(const QString& text)
{
    const int cut = std::max({ text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('(')),
                               text.lastIndexOf(QChar(0x3001)) });
    return cut < 0 ? text : text.left(cut);
}

} // namespace Qorva::GUI

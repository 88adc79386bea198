#include "app/ActionSet.h"

#include "app/Product.h"

#include <QCoreApplication>

namespace Qorva {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("MacMenu", text); }

// The maker's name and a blank; never translated.
QString makerPrefix() { return QStringLiteral("QORVA "); }

} // namespace

QString ActionSet::openText() { return tr("&Open..."); }
QString ActionSet::saveText() { return tr("&Save..."); }
QString ActionSet::printText() { return tr("&Print..."); }
QString ActionSet::runText() { return tr("&Run"); }
QString ActionSet::cancelText() { return tr("Cancel"); }
QString ActionSet::batchText() { return tr("Batch processing..."); }
QString ActionSet::preferencesText() { return tr("Preferences..."); }

QString ActionSet::helpText()
{
    return makerPrefix() + productDisplayName() + QLatin1Char(' ') + tr("&help...");
}

QString ActionSet::aboutText()
{
    return tr("About QORVA") + QLatin1Char(' ') + productDisplayName() + QStringLiteral("...");
}

QString ActionSet::homePageText() { return tr("%1 home page...").arg(makerPrefix() + productDisplayName()); }

QString ActionSet::webSiteText() { return tr("QORVA web-site"); }

} // namespace Qorva

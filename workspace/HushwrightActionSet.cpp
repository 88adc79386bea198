#include "workspace/HushwrightActionSet.h"

#include "app/ActionSet.h"
#include "app/Locations.h"
#include "app/Product.h"
#include "app/QorvaApplication.h"
#include "app/WebAddresses.h"

#include <QMessageBox>
#include <QUrl>
#include <QWidget>

namespace {
// Location kind of the help files.
constexpr int kHelpLocation = 7;
} // namespace

TActionWrapper::TActionWrapper(const QString& text, QObject* parent)
    : QAction(text, parent)
{
    setIconVisibleInMenu(false);
}

TActionWrapper* THushwrightActionSet::make(const QString& text)
{
    return new TActionWrapper(text, this);
}

THushwrightActionSet::THushwrightActionSet(QObject* parent, Build build)
    : QObject(parent)
    , guardedParent(parent)
    , plainParent(parent)
{
    using Qorva::ActionSet;
    if (build == Build::Standalone) {
        saveAction = make(ActionSet::saveText());
        saveAction->setShortcut(QKeySequence::Save);
        printAction = make(ActionSet::printText());
        printAction->setShortcut(QKeySequence::Print);
        openAction = make(ActionSet::openText());
        openAction->setShortcut(QKeySequence::Open);
        batchAction = make(ActionSet::batchText());
    } else {
        applyAction = make(QCoreApplication::translate("MacMenu", "Apply"));
        applyAction->setShortcut(QKeySequence::Save);
    }
    helpAction = make(ActionSet::helpText());
    helpAction->setShortcut(QKeySequence::HelpContents);
    connect(helpAction, &QAction::triggered, this, &THushwrightActionSet::showHelp);
    webSiteAction = make(ActionSet::webSiteText());
    connect(webSiteAction, &QAction::triggered, this, &THushwrightActionSet::visitSite);
    aboutAction = make(ActionSet::aboutText());
    aboutAction->setMenuRole(QAction::AboutRole);
    connect(aboutAction, &QAction::triggered, this, &THushwrightActionSet::showAbout);
    preferencesAction = make(ActionSet::preferencesText());
    cancelAction = make(ActionSet::cancelText());
    runAction = make(ActionSet::runText());
    runAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    homePageAction = make(ActionSet::homePageText());
    connect(homePageAction, &QAction::triggered, this, &THushwrightActionSet::openProductWebPage);
}

THushwrightActionSet::~THushwrightActionSet()
{
    guardedParent.clear();
}

QUrl THushwrightActionSet::helpAddress(const QString& language)
{
    QString file = Locations::find(kHelpLocation, QStringLiteral("index_%1.html").arg(language));
    if (file.isEmpty())
        file = Locations::find(kHelpLocation, QStringLiteral("index.html"));
    if (!file.isEmpty())
        return QUrl::fromLocalFile(file);
    return QUrl(Qorva::makerWebSite()
                + QStringLiteral("/%1/%2-tutorial/howwork/index.php").arg(language, Qorva::productNameLower()));
}

void THushwrightActionSet::showHelp()
{
    Qorva::openUrl(helpAddress(QorvaApplication::language()));
}

void THushwrightActionSet::showAbout()
{
    if (!guardedParent)
        return;
    qApp->removeEventFilter(guardedParent);
    QMessageBox::about(qobject_cast<QWidget*>(guardedParent.data()), Qorva::ActionSet::aboutText(),
                       Qorva::productVersionText());
    if (guardedParent)
        qApp->installEventFilter(guardedParent);
}

void THushwrightActionSet::visitSite()
{
    Qorva::openUrl(QUrl(Qorva::makerWebSite() + QStringLiteral("?utm_source=8bf")));
}

void THushwrightActionSet::openProductWebPage()
{
    Qorva::openUrl(QUrl(Qorva::productHomePageUrl()));
}

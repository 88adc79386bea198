#pragma once
// The commands of the main window as actions: file commands, batch, run, cancel, preferences,
// help, about, the maker's web site and the product's home page. The window binds and enables
// them; the set itself answers help, about, web site and home page. The plug-in worker's variant
// has Apply (on the Save keys) in place of the file commands and batch.
#include <QAction>
#include <QPointer>

// An action with two state words, both 2 when built.
class TActionWrapper : public QAction
{
    Q_OBJECT

public:
    TActionWrapper(const QString& text, QObject* parent);

    int state1 = 2;
    int state2 = 2;
};

class THushwrightActionSet : public QObject
{
    Q_OBJECT

public:
    enum class Build
    {
        Standalone,
        PlugIn,
    };

    explicit THushwrightActionSet(QObject* parent, Build build = Build::Standalone);
    ~THushwrightActionSet() override;

    QAction* open() const { return openAction; }
    QAction* save() const { return saveAction; }
    QAction* print() const { return printAction; }
    QAction* apply() const { return applyAction; }
    QAction* cancel() const { return cancelAction; }
    QAction* help() const { return helpAction; }
    QAction* webSite() const { return webSiteAction; }
    QAction* about() const { return aboutAction; }
    QAction* preferences() const { return preferencesAction; }
    QAction* run() const { return runAction; }
    QAction* homePage() const { return homePageAction; }
    QAction* batch() const { return batchAction; }

    // The local help file for a language ("index_<language>.html", else "index.html" in the
    // help folder), or the online tutorial page when there is none.
    static QUrl helpAddress(const QString& language);

public slots:
    void showHelp();
    void showAbout();
    void visitSite();
    void openProductWebPage();

private:
    TActionWrapper* make(const QString& text);

    QPointer<QObject> guardedParent;
    QObject* plainParent = nullptr;
    TActionWrapper* openAction = nullptr;
    TActionWrapper* saveAction = nullptr;
    TActionWrapper* printAction = nullptr;
    TActionWrapper* applyAction = nullptr;
    TActionWrapper* cancelAction = nullptr;
    TActionWrapper* helpAction = nullptr;
    TActionWrapper* webSiteAction = nullptr;
    TActionWrapper* aboutAction = nullptr;
    TActionWrapper* preferencesAction = nullptr;
    TActionWrapper* runAction = nullptr;
    TActionWrapper* homePageAction = nullptr;
    TActionWrapper* batchAction = nullptr;
};

#pragma once
// The program's one QApplication: it brings up logging, resources, translators and the interface
// language, the window icon, the command line, the TLS start-up and the network manager, and the
// style, owns the settings store, and offers the process-wide GUI-thread services (calls and
// message boxes from any thread, the parent of an orphan dialog, open-file events).
#include "app/ISettings.h"
#include "app/SettingsGroup.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QIcon>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

class QComboBox;

namespace Qorva {
QString detectSystemLanguage();
}

class QorvaApplication : public QApplication
{
    Q_OBJECT

public:
    QorvaApplication(int& argc, char** argv);
    ~QorvaApplication() override;

    // The running application, or null when there is none or it is another kind.
    static QorvaApplication* instance();
    // The current interface language; "en" without an application.
    static QString language();

    bool event(QEvent* e) override;
    void postEventsOpenFileFromParams(QObject* target);
    Qorva::SettingsGroupRW settingsGroup(const QString& name);
    double styleScale() const { return m_styleScale; }
    void fillLanguageCombo(QComboBox* box);
    void loadLanguageList();
    // Runs fn on the GUI thread and returns once it has run (callable from any thread).
    void do_in_gui_thread(std::function<void()> fn);
    static QWidget* find_dialog_parent();
    // The window icon from the files "<name>_<w>x<h>.png" with w equal to h in folder.
    static QIcon iconFromFolder(const QString& folder, const QString& name);

    QString languages = QStringLiteral("en de fr es ru it pt jp");
    QString forcedLanguage;
    QTranslator productTranslator;
    QTranslator libraryTranslator;
    QTranslator qtTranslator;
    QString settingsBaseGroup;
    QSettings settings;
    Qorva::TSettings<QSettings> settingsStore;
    QString currentLanguage;
    QStringList parameters;
    QIcon windowIconSet;
    QStringList pendingFiles;
    QPointer<QObject> openFileTarget;
    bool isNetworkReady = false;
    QFutureWatcher<void> tlsWatcher;
    QNetworkAccessManager networkManager;
    bool noInternet = false;

signals:
    void languageChanged(QString code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();
    void networkReady();

public slots:
    void switchLanguage(QString lang);
    void setStyleScale(double scale);
    void quit();
    void show_dialog(QString title, QString msg, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     QMessageBox::Icon ico = QMessageBox::NoIcon, int* pRes = nullptr);

private slots:
    void OnNetInit();
    void do_in_gui_thread_internal();

private:
    class Host;
    double m_styleScale = 1.0;
    std::unique_ptr<Host> dialogHost;
};

#include "app/QorvaApplication.h"

#include "app/AppSettings.h"
#include "app/ApplicationHooks.h"
#include "app/DialogHost.h"
#include "app/Logger.h"
#include "app/Product.h"
#include "app/WebAddresses.h"

#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLibraryInfo>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>
#include <ctime>
#include <mutex>

static void initAppResources()
{
    Q_INIT_RESOURCE(app_translations);
    Q_INIT_RESOURCE(appicon);
}
static void cleanupAppResources()
{
    Q_CLEANUP_RESOURCE(app_translations);
    Q_CLEANUP_RESOURCE(appicon);
}

namespace Qorva {

namespace {

ApplicationHooks& hooks()
{
    static ApplicationHooks h;
    return h;
}

// The one callable parked for the GUI thread, and the lock held while it waits there.
std::mutex guiCallMutex;
std::function<void()> parkedCall;

const char* const languageKey = "LangNo";
const char* const translationsFolder = ":/translate/Translations/";

QStringList readCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(logKernel) << "reading the command line failed";
        return {};
    }
    QStringList list;
    const QByteArray bytes = file.readAll();
    for (const QByteArray& part : bytes.split('\0'))
        list << QString::fromLocal8Bit(part);
    if (!list.isEmpty() && list.last().isEmpty() && bytes.endsWith('\0'))
        list.removeLast();
    return list;
}

} // namespace

void setApplicationHooks(const ApplicationHooks& newHooks) { hooks() = newHooks; }
const ApplicationHooks& applicationHooks() { return hooks(); }

QString detectSystemLanguage()
{
    // No registry here: the locale variables of the environment, in the order the C library reads them.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.size() > 4 && value[0] >= 'a' && value[0] <= 'z' && value[1] >= 'a' && value[1] <= 'z'
            && value[2] == '_' && value[3] >= 'A' && value[3] <= 'Z' && value[4] >= 'A' && value[4] <= 'Z')
            return QString::fromLatin1(value.left(2));
    }
    return QStringLiteral("en");
}

} // namespace Qorva

// The application as the dialog host of the libraries below it (Qorva::show_dialog).
class QorvaApplication::Host : public Qorva::DialogHost
{
public:
    explicit Host(QorvaApplication* app) : app(app) {}
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int* pRes) override
    {
        app->show_dialog(title, msg, buttons, ico, pRes);
    }

private:
    QorvaApplication* app;
};

QorvaApplication::QorvaApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      settings(QSettings::NativeFormat, QSettings::UserScope, Qorva::organizationName(), Qorva::productName()),
      settingsStore(&settings)
{
    using Qorva::logKernel;
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::Icon>("QMessageBox::Icon");
    qRegisterMetaType<int*>("int*");

    qCDebug(logKernel).noquote() << "QorvaApplication ctor " + Qorva::productVersionText();
    qCDebug(logKernel, "QorvaApplication ctor: init logger\n");
    Qorva::Logger::init();
    qCDebug(logKernel, "QorvaApplication ctor: logger done\n");

    qCDebug(logKernel, "QorvaApplication ctor: init qrc\n");
    initAppResources();
    qCDebug(logKernel, "QorvaApplication ctor: qrc done\n");

    qCDebug(logKernel, "QorvaApplication ctor: init translations\n");
    installTranslator(&qtTranslator);
    installTranslator(&libraryTranslator);
    installTranslator(&productTranslator);
    qCDebug(logKernel, "QorvaApplication ctor: translations done\n");

    qCDebug(logKernel, "QorvaApplication ctor: set lang\n");
    loadLanguageList();
    QString start = settings.value(QLatin1String(Qorva::languageKey), QString()).toString();
    if (start.isEmpty())
        start = Qorva::detectSystemLanguage();
    switchLanguage(start);
    qCDebug(logKernel, "QorvaApplication ctor: lang done\n");

    setOrganizationName(Qorva::organizationName());
    setOrganizationDomain(Qorva::makerDomain());
    setApplicationName(Qorva::productName());
    setQuitLockEnabled(false);

    windowIconSet = iconFromFolder(QStringLiteral(":/appicon/Resources"), Qorva::productName());
    setWindowIcon(windowIconSet);
    qCDebug(logKernel, "QorvaApplication ctor: icon done\n");

    std::srand(unsigned(std::time(nullptr)));

    Qorva::setApplicationSettings(&settingsStore);
    noInternet = settingsStore.value(QStringLiteral("NoInternet"), false).toBool();

    parameters = Qorva::readCommandLine();
    qCDebug(logKernel, "QorvaApplication ctor: params done\n");

    qCDebug(logKernel, "QorvaApplication ctor: async ssl\n");
    connect(&tlsWatcher, &QFutureWatcher<void>::finished, this, &QorvaApplication::OnNetInit, Qt::QueuedConnection);
    if (!noInternet) {
        tlsWatcher.setFuture(QtConcurrent::run([] {
            qCDebug(Qorva::logKernel, "QorvaApplication ctor: ssl init\n");
            (void)QSslConfiguration::defaultConfiguration();
            qCDebug(Qorva::logKernel, "QorvaApplication ctor: ssl done\n");
        }));
    }
    connect(&networkManager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                for (const QSslError& error : errors)
                    qCWarning(Qorva::logKernel) << "SSL error:" << int(error.error()) << error.errorString() << "on URL"
                                                << reply->request().url();
            },
            Qt::DirectConnection);
    qCDebug(logKernel, "QorvaApplication ctor: done\n");

    dialogHost = std::make_unique<Host>(this);
    Qorva::setDialogHost(dialogHost.get());

    if (const auto& applyStyle = Qorva::applicationHooks().applyStyle)
        applyStyle(*this);
}

QorvaApplication::~QorvaApplication()
{
    qCDebug(Qorva::logKernel, "QorvaApplication dtor.0\n");
    if (Qorva::dialogHost() == dialogHost.get())
        Qorva::setDialogHost(nullptr);
    tlsWatcher.waitForFinished();
    removeTranslator(&productTranslator);
    removeTranslator(&libraryTranslator);
    removeTranslator(&qtTranslator);
    settings.sync();
    Qorva::setApplicationSettings(nullptr);
    cleanupAppResources();
    qCDebug(Qorva::logKernel, "QorvaApplication dtor.+\n");
}

QorvaApplication* QorvaApplication::instance() { return qobject_cast<QorvaApplication*>(QCoreApplication::instance()); }

QString QorvaApplication::language()
{
    const QorvaApplication* app = instance();
    return app ? app->currentLanguage : QStringLiteral("en");
}

QIcon QorvaApplication::iconFromFolder(const QString& folder, const QString& name)
{
    QIcon icon;
    const QString reference = QString(name).remove(QLatin1Char(' '));
    QDirIterator it(folder, {QStringLiteral("*_*x*.png")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const int underscore = path.indexOf(QLatin1Char('_'));
        const QString head = path.left(underscore);
        if (head.mid(head.lastIndexOf(QLatin1Char('/')) + 1).compare(reference, Qt::CaseInsensitive) != 0)
            continue;
        const QString size = path.mid(underscore + 1, path.size() - underscore - 1 - 4);
        const int x = size.indexOf(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = size.left(x).toInt(&okW);
        const int h = size.mid(x + 1).toInt(&okH);
        if (x > 0 && okW && okH && w == h)
            icon.addFile(path, QSize(w, h));
    }
    return icon;
}

Qorva::SettingsGroupRW QorvaApplication::settingsGroup(const QString& name)
{
    QString path = name;
    if (!settingsBaseGroup.isEmpty())
        path = name.isEmpty() ? settingsBaseGroup : settingsBaseGroup + QLatin1Char('/') + name;
    return Qorva::SettingsGroupRW(&settingsStore, path);
}

void QorvaApplication::loadLanguageList()
{
    {
        QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, Qorva::organizationName(),
                          Qorva::productName());
        machine.setFallbacksEnabled(false);
        forcedLanguage = machine.value(QStringLiteral("ForceLang"), QString()).toString();
    }
    if (!forcedLanguage.isEmpty()) {
        languages = forcedLanguage;
        return;
    }
    QFile list(QLatin1String(Qorva::translationsFolder) + QStringLiteral("lang.txt"));
    if (list.open(QIODevice::ReadOnly)) {
        QByteArray bytes = list.readAll();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QString text = QString::fromLatin1(bytes);
        if (!text.isEmpty())
            languages = text;
    }
}

void QorvaApplication::switchLanguage(QString lang)
{
    using Qorva::logKernel;
    if (lang == currentLanguage)
        return;
    QString code = forcedLanguage.isEmpty() ? lang : forcedLanguage;
    if (code.size() == 1 && code[0].isDigit()) {
        static const char* const byNumber[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"};
        code = QLatin1String(byNumber[code[0].digitValue()]);
    }
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!languages.contains(code))
        code = QStringLiteral("en");

    const QString folder = QLatin1String(Qorva::translationsFolder);
    QString tried = folder + QStringLiteral("qt_") + code + QStringLiteral(".qm");
    if (!qtTranslator.load(tried)) {
        tried = QStringLiteral("qt_") + code + QStringLiteral(".qm");
        if (!qtTranslator.load(tried, QLibraryInfo::location(QLibraryInfo::TranslationsPath))
            && code != QLatin1String("en"))
            qCWarning(logKernel).noquote() << "Error loading translation: " + tried;
        else
            qCDebug(logKernel).noquote() << "Loaded translation: " + tried;
    } else {
        qCDebug(logKernel).noquote() << "Loaded translation: " + tried;
    }
    const QString module = Qorva::productNameLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    for (auto [translator, base] : {std::pair{&libraryTranslator, QStringLiteral("qorvalib")},
                                    std::pair{&productTranslator, module}}) {
        const QString path = folder + base + QLatin1Char('_') + code + QStringLiteral(".qm");
        if (translator->load(path))
            qCDebug(logKernel).noquote() << "Loaded translation: " + path;
        else
            qCWarning(logKernel).noquote() << "Error loading translation: " + path;
    }
    settings.setValue(QLatin1String(Qorva::languageKey), code);
    currentLanguage = code;
    emit languageChanged(currentLanguage);
}

void QorvaApplication::fillLanguageCombo(QComboBox* box)
{
    static const char* const codes[] = {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"};
    static const char* const names[] = {"English", "Deutsch", "Français", "Español", "Italiano",
                                        "Português", "日本語", "简体中文", "Русский"};
    box->clear();
    box->setIconSize(QSize(0, 0));
    for (size_t i = 0; i < std::size(codes); ++i) {
        if (languages.contains(QLatin1String(codes[i])))
            box->addItem(QString::fromUtf8(names[i]), QString::fromLatin1(codes[i]));
    }
    const int current = box->findData(currentLanguage, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(current >= 0 ? current : 0);
    box->setEnabled(forcedLanguage.isEmpty());
}

void QorvaApplication::setStyleScale(double scale)
{
    if (scale == m_styleScale)
        return;
    m_styleScale = scale;
    emit styleScaleChanged(scale);
}

void QorvaApplication::quit()
{
    emit quitting();
    QCoreApplication::exit(0);
}

void QorvaApplication::show_dialog(QString title, QString msg, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon ico, int* pRes)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "show_dialog", Qt::BlockingQueuedConnection, Q_ARG(QString, title),
                                  Q_ARG(QString, msg), Q_ARG(QMessageBox::StandardButtons, buttons),
                                  Q_ARG(QMessageBox::Icon, ico), Q_ARG(int*, pRes));
        return;
    }
    if (Qorva::DialogHost* productBox = Qorva::applicationHooks().messageBox) {
        productBox->show_dialog(title, msg, buttons, ico, pRes);
        return;
    }
    QMessageBox box(ico, title, msg, buttons, find_dialog_parent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    const int result = box.exec();
    if (pRes)
        *pRes = result;
}

void QorvaApplication::do_in_gui_thread(std::function<void()> fn)
{
    if (!fn)
        return;
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    std::lock_guard<std::mutex> lock(Qorva::guiCallMutex);
    Qorva::parkedCall = std::move(fn);
    QMetaObject::invokeMethod(this, "do_in_gui_thread_internal", Qt::BlockingQueuedConnection);
    Qorva::parkedCall = nullptr;
}

void QorvaApplication::do_in_gui_thread_internal()
{
    if (Qorva::parkedCall)
        Qorva::parkedCall();
}

QWidget* QorvaApplication::find_dialog_parent()
{
    QWidget* candidate = nullptr;
    int maxHeight = 0;
    int maxWidth = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        const QRect g = widget->geometry();
        if (g.height() > maxHeight || g.width() > maxWidth)
            candidate = widget;
        maxHeight = std::max(maxHeight, g.height());
        maxWidth = std::max(maxWidth, g.width());
    }
    return candidate;
}

void QorvaApplication::OnNetInit()
{
    isNetworkReady = true;
    emit networkReady();
}

bool QorvaApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        const bool exists = QFileInfo::exists(file);
        if (openFileTarget) {
            if (exists) {
                QCoreApplication::postEvent(openFileTarget, new QFileOpenEvent(file));
                return true;
            }
        } else if (exists) {
            pendingFiles << file;
        }
    }
    return QApplication::event(e);
}

void QorvaApplication::postEventsOpenFileFromParams(QObject* target)
{
    openFileTarget = target;
    for (const QString& file : std::as_const(pendingFiles))
        QCoreApplication::postEvent(target, new QFileOpenEvent(file));
    pendingFiles.clear();
    for (int i = 1; i < parameters.size(); ++i) {
        if (QFileInfo::exists(parameters[i]))
            QCoreApplication::postEvent(target, new QFileOpenEvent(parameters[i]));
        else
            qCWarning(Qorva::logKernel).noquote() << "postEventsOpenFileFromParams(): skipped " + parameters[i];
    }
}

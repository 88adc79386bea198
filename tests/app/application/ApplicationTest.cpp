#include "app/ApplicationHooks.h"
#include "app/DialogHost.h"
#include "app/QorvaApplication.h"
#include "app/WebAddresses.h"

#include "../QtPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileOpenEvent>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

extern int styleStepCalls;
extern QString styleStepStored;
extern bool styleStepHadLanguage;

namespace {

QorvaApplication& app() { return *QorvaApplication::instance(); }

// Runs work on a thread of its own while the GUI thread's event loop keeps running.
template <class Work>
void onWorker(Work work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
}

// Another start-up of the application, in a process of its own, with its own settings.
struct Probe
{
    QTemporaryDir settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    QStringList run()
    {
        env.insert("QORVA_PROBE_SETTINGS", settings.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {"--probe"});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    void store(const char* scope, const char* key, const QVariant& value)
    {
        QSettings s(QDir(settings.path()).filePath(QString(scope) + "/QORVA/Hushwright.conf"), QSettings::IniFormat);
        s.setValue(key, value);
    }
};

QStringList items(const QStringList& lines)
{
    QStringList list;
    for (const QString& line : lines) {
        if (line.startsWith("item="))
            list << line.mid(5);
    }
    return list;
}

TEST(Languages, AStoredDigitStartsItsLanguageAndIsStoredAsCode)
{
    EXPECT_EQ(app().currentLanguage, "es");
    EXPECT_EQ(app().settings.value("LangNo").toString(), "es");
    EXPECT_EQ(app().languages, "en de fr es it pt jp ru cn");
    EXPECT_FALSE(app().qtTranslator.isEmpty()) << "Qt's Spanish texts are embedded";
    EXPECT_TRUE(app().productTranslator.isEmpty()) << "no product translation exists yet";
}

TEST(Languages, SwitchingMapsCodesAndAnnounces)
{
    QSignalSpy spy(&app(), &QorvaApplication::languageChanged);
    app().switchLanguage("es");
    EXPECT_EQ(spy.count(), 0) << "the current language again does nothing";
    app().switchLanguage("sp");
    ASSERT_EQ(spy.count(), 1) << "'sp' is not the current text, so Spanish reloads";
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "es");

    struct Case
    {
        const char* asked;
        const char* got;
    };
    for (const Case& c : {Case{"7", "jp"}, Case{"9", "en"}, Case{"cn", "cn"}, Case{"xx", "en"}, Case{"de", "de"}}) {
        app().switchLanguage(c.asked);
        EXPECT_EQ(app().currentLanguage, c.got) << c.asked;
        EXPECT_EQ(app().settings.value("LangNo").toString(), c.got) << c.asked;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja") << "Qt's German texts";
    app().switchLanguage("es");
}

TEST(Languages, TheSelectorOffersTheEmbeddedList)
{
    QComboBox box;
    app().fillLanguageCombo(&box);
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    EXPECT_EQ(names, QString::fromUtf8("English Deutsch Français Español Italiano Português 日本語 简体中文 Русский").split(' '));
    EXPECT_EQ(box.currentText(), QString::fromUtf8("Español"));
    EXPECT_EQ(box.currentData().toString(), "es");
    EXPECT_TRUE(box.isEnabled());
}

TEST(Languages, AForcedLanguageIsTheOnlyOneAndCannotChange)
{
    Probe probe;
    probe.store("system", "ForceLang", "de");
    probe.env.insert("QORVA_PROBE_SWITCH", "fr");
    const QStringList out = probe.run();
    EXPECT_TRUE(out.contains("lang=de")) << out.join(' ').toStdString();
    EXPECT_TRUE(out.contains("stored=de"));
    EXPECT_TRUE(out.contains("enabled=0"));
    EXPECT_EQ(items(out), QStringList{"Deutsch"});
}

TEST(Languages, SystemLanguageOnFirstStart)
{
    struct Case
    {
        const char* variable;
        const char* value;
        const char* lang;
        const char* why;
    };
    const Case cases[] = {
        {"LANGUAGE", "ja_JP", "en", "ja is no code of the program"},
        {"LANGUAGE", "zh_CN.UTF-8", "en", "nor is zh"},
        {"LC_MESSAGES", "fr_FR.UTF-8", "fr", "a later variable when the earlier are unset"},
        {"LANG", "de_DE", "de", "LANG last"},
        {"LANG", "C.UTF-8", "en", "no language in the variable"},
    };
    for (const Case& c : cases) {
        Probe probe;
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            probe.env.remove(name);
        probe.env.insert(c.variable, c.value);
        const QStringList out = probe.run();
        EXPECT_TRUE(out.contains(QString("lang=") + c.lang)) << c.why << ": " << out.join(' ').toStdString();
        EXPECT_TRUE(out.contains(QString("stored=") + c.lang)) << c.why;
    }
}

TEST(Network, NoInternetStartsNoTlsTaskSoNetworkReadyNeverComes)
{
    Probe probe;
    probe.store("user", "NoInternet", true);
    const QStringList out = probe.run();
    EXPECT_TRUE(out.contains("noInternet=1")) << out.join(' ').toStdString();
    EXPECT_TRUE(out.contains("tls=0"));

    // This application may fetch: its TLS start-up ends in networkReady.
    if (!app().isNetworkReady) {
        QSignalSpy ready(&app(), &QorvaApplication::networkReady);
        EXPECT_TRUE(ready.wait(30000));
    }
    EXPECT_TRUE(app().isNetworkReady);
    EXPECT_FALSE(app().noInternet);
}

TEST(WebAddresses, FollowTheInterfaceLanguage)
{
    app().switchLanguage("de");
    EXPECT_EQ(Qorva::productHomePageUrl(), "http://www.qorva.example/de/hushwright/index.php?utm_source=btn");
    app().switchLanguage("jp");
    const QUrl feed(Qorva::newsFeedUrl());
    EXPECT_EQ(feed.scheme(), "https");
    EXPECT_EQ(feed.host(), "news.qorva.example");
    EXPECT_EQ(feed.path(), "/rss.php");
    const QUrlQuery query(feed);
    QStringList keys;
    for (const auto& item : query.queryItems())
        keys << item.first;
    EXPECT_EQ(keys, QStringList({"lang", "appid", "platform", "os", "ver"}));
    EXPECT_EQ(query.queryItemValue("lang"), "jp");
    EXPECT_EQ(query.queryItemValue("appid"), "8");
    EXPECT_EQ(query.queryItemValue("ver"), "13.2");
    app().switchLanguage("es");
}

TEST(Application, TheStyleStepRunsLastWithTheStoredStyle)
{
    EXPECT_EQ(styleStepCalls, 1);
    EXPECT_EQ(styleStepStored, "ModernLightShadow");
    EXPECT_TRUE(styleStepHadLanguage);
}

TEST(Application, StyleScaleAnnouncesChangesOnlyAndQuitAnnouncesItself)
{
    QSignalSpy spy(&app(), &QorvaApplication::styleScaleChanged);
    app().setStyleScale(app().styleScale());
    EXPECT_EQ(spy.count(), 0);
    app().setStyleScale(1.5);
    app().setStyleScale(1.5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 1.5);
    app().setStyleScale(1.0);

    QSignalSpy quitting(&app(), &QorvaApplication::quitting);
    QTimer::singleShot(0, &app(), &QorvaApplication::quit);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(quitting.count(), 1);
}

class FileSink : public QObject
{
public:
    QStringList files;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::FileOpen)
            return QObject::event(e);
        files << static_cast<QFileOpenEvent*>(e)->file();
        return true;
    }
};

TEST(Application, OpenFilesHeldBackComeFirstThenTheCommandLine)
{
    QTemporaryDir dir;
    const QString early = dir.filePath("early.png"), named = dir.filePath("named.png"), late = dir.filePath("late.png");
    for (const QString& f : {early, named, late}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList saved = app().parameters;
    EXPECT_FALSE(saved.isEmpty()) << "the program path at least";

    QFileOpenEvent missing(dir.filePath("missing.png"));
    QCoreApplication::sendEvent(&app(), &missing);
    QFileOpenEvent before(early);
    QCoreApplication::sendEvent(&app(), &before);
    EXPECT_EQ(app().pendingFiles, QStringList{early});

    FileSink sink;
    app().parameters = QStringList{"prog", "--console", named, dir.filePath("gone.png")};
    app().postEventsOpenFileFromParams(&sink);
    EXPECT_TRUE(app().pendingFiles.isEmpty());
    QFileOpenEvent after(late);
    EXPECT_TRUE(QCoreApplication::sendEvent(&app(), &after));
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.files, QStringList({early, named, late}));

    app().parameters = saved;
    app().postEventsOpenFileFromParams(nullptr);
}

TEST(Application, GuiThreadCallsFromAWorkerAndAtHome)
{
    Qt::HANDLE ranOn = nullptr;
    app().do_in_gui_thread([&] { ranOn = QThread::currentThreadId(); });
    EXPECT_EQ(ranOn, QThread::currentThreadId());

    std::atomic<int> calls{0};
    onWorker([&] {
        for (int i = 0; i < 20; ++i)
            app().do_in_gui_thread([&] {
                EXPECT_EQ(QThread::currentThread(), app().thread());
                ++calls;
            });
        app().do_in_gui_thread({});
    });
    EXPECT_EQ(calls, 20);
}

class RecordingBox : public Qorva::DialogHost
{
public:
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int* pRes) override
    {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        seen = title + '|' + msg;
        seenButtons = buttons;
        seenIcon = ico;
        if (pRes)
            *pRes = QMessageBox::Retry;
    }
    bool onGuiThread = false;
    QString seen;
    QMessageBox::StandardButtons seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
};

TEST(Application, DialogsFromAWorkerUseTheProductBoxWhenRegistered)
{
    RecordingBox box;
    Qorva::ApplicationHooks hooks;
    hooks.messageBox = &box;
    Qorva::setApplicationHooks(hooks);
    int result = 0;
    // Through the host that the libraries below the application reach.
    onWorker([&] { Qorva::show_dialog("Title", "Text", QMessageBox::Retry | QMessageBox::Abort, QMessageBox::Critical, &result); });
    Qorva::setApplicationHooks({});
    EXPECT_TRUE(box.onGuiThread);
    EXPECT_EQ(box.seen, "Title|Text");
    EXPECT_EQ(box.seenButtons, QMessageBox::Retry | QMessageBox::Abort);
    EXPECT_EQ(box.seenIcon, QMessageBox::Critical);
    EXPECT_EQ(result, QMessageBox::Retry);
}

TEST(Application, APlainMessageBoxFromAWorkerReturnsThePressedButton)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    QMessageBox* seen = nullptr;
    QWidget* parent = nullptr;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box;
        parent = box->parentWidget();
        EXPECT_EQ(box->windowTitle(), "Question?");
        EXPECT_EQ(box->text(), "Go on?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        box->button(QMessageBox::No)->click();
        press.stop();
    });
    press.start(10);
    int result = -1;
    onWorker([&] { app().show_dialog("Question?", "Go on?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, &result); });
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(parent, &main);
    EXPECT_EQ(result, QMessageBox::No);
}

TEST(Application, DialogParentIsTheLargestVisibleWindow)
{
    EXPECT_EQ(QorvaApplication::find_dialog_parent(), nullptr);
    QWidget main, tool;
    main.resize(500, 400);
    tool.resize(200, 100);
    main.show();
    tool.show();
    EXPECT_EQ(QorvaApplication::find_dialog_parent(), &main);
    main.hide();
    EXPECT_EQ(QorvaApplication::find_dialog_parent(), &tool);
}

TEST(Application, WindowIconFromSquareFilesNamedAfterTheProduct)
{
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const char* name : {"Hushwright_16x16.png", "hushwright_32x32.png", "Hushwright_24x32.png",
                             "Other_48x48.png", "Hushwright_axb.png", "Hushwright_64x64.png"})
        picture.save(dir.filePath(name));
    const QList<QSize> sizes = QorvaApplication::iconFromFolder(dir.path(), "Hush wright").availableSizes();
    QList<int> widths;
    for (const QSize& s : sizes)
        widths << s.width();
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<int>({16, 32, 64}));

    // The program's own icon, at every size it carries.
    EXPECT_EQ(app().windowIconSet.availableSizes().size(), 9);
    EXPECT_EQ(QApplication::windowIcon().actualSize(QSize(48, 48)), QSize(48, 48));
}

} // namespace

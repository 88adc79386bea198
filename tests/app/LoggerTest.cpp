#include "app/Logger.h"
#include "app/ISettings.h"
#include "app/Product.h"
#include "storage/core/CpuFeatures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "IsolatedSettings.h"
#include "QtPrinters.h"

#include <sys/stat.h>
#include <utime.h>

using namespace Qorva;

namespace {

std::string rulesText(const std::vector<LogRule>& list)
{
    std::string out;
    for (const LogRule& r : list)
        out += r.pattern + (r.match == LogRule::Prefix ? "*" : "") + "=" + Logger::levelName(r.level) + "\n";
    return out;
}

TEST(LogRules, ParseAcceptsAndRefuses)
{
    struct Case { const char* text; bool ok; const char* pattern; int level; int match; };
    const Case cases[] = {
        {"lib.nn = warning", true, "lib.nn", 1, LogRule::Exact},
        {"lib.*=debug", true, "lib.", 0, LogRule::Prefix},
        {"*=info", true, "", 4, LogRule::Prefix},
        {"a=true", true, "a", 0, LogRule::Exact},
        {"a=none", true, "a", 3, LogRule::Exact},
        {"a=false", true, "a", 3, LogRule::Exact},
        {"a=critical", true, "a", 2, LogRule::Exact},
        {"lib.nn=Warning", false, "", 0, 0},
        {"lib.nn=verbose", false, "", 0, 0},
        {"a*b=debug", false, "", 0, 0},
        {"a**=debug", false, "", 0, 0},
        {"x=debug=1", false, "", 0, 0},
        {"=debug", false, "", 0, 0},
        {"lib.nn=", false, "", 0, 0},
        {"lib.nn", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        LogRule rule;
        ASSERT_EQ(LogRule::parse(rule, c.text), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(rule.pattern, c.pattern) << c.text;
        EXPECT_EQ(rule.level, c.level) << c.text;
        EXPECT_EQ(rule.match, c.match) << c.text;
    }
}

TEST(LogRules, RuleTextsAndErrors)
{
    struct Case { const char* text; const char* rules; const char* errors; };
    const Case cases[] = {
        {"a=debug;;b=off;", "a=debug\nb=fatal\n", ""},
        {"a=debug\nb=info # c=off\nd=off", "a=debug\nb=info\n", ""},
        {"#a=debug", "", ""},
        {"a=debug;   ;x=Warning", "a=debug\n",
         "Logger ERROR: LogRule::parse() failed on \"   \"Logger ERROR: LogRule::parse() failed on \"x=Warning\""},
    };
    for (const Case& c : cases) {
        std::vector<LogRule> list;
        std::string errors;
        Logger::parseRuleText(c.text, list, errors);
        EXPECT_EQ(rulesText(list), c.rules) << c.text;
        EXPECT_EQ(errors, c.errors) << c.text;
    }
}

struct Flags { bool debug, info, warning, critical; };

Flags flagsOf(const std::vector<LogRule>& list, const char* name)
{
    QLoggingCategory category(name);
    Logger::applyRules(list, &category);
    return {category.isDebugEnabled(), category.isInfoEnabled(), category.isWarningEnabled(), category.isCriticalEnabled()};
}

std::vector<LogRule> parsed(const char* text)
{
    std::vector<LogRule> list = Logger::rules(); // the two defaults before init
    std::string errors;
    Logger::parseRuleText(text, list, errors);
    EXPECT_EQ(errors, "");
    return list;
}

TEST(LogRules, LastMatchingRuleDecides)
{
    const std::vector<LogRule> defaults = Logger::rules();
    EXPECT_EQ(rulesText(defaults), "*=critical\nqt*=info\n");
    struct Case { const std::vector<LogRule> list; const char* category; Flags want; };
    const Case cases[] = {
        {defaults, "lib.gui", {false, false, false, true}},
        {defaults, "qt.core", {false, true, true, true}},
        {parsed("lib.*=debug"), "lib.gui", {true, true, true, true}},
        {parsed("lib.*=debug;lib.gui=off"), "lib.gui", {false, false, false, false}},
        {parsed("lib.*=debug;lib.gui=off"), "lib.nn", {true, true, true, true}},
        {parsed("lib.gui=off;lib.*=debug"), "lib.gui", {true, true, true, true}},
        {parsed("lib.gui=warning"), "lib.gui", {false, false, true, true}},
        {parsed("lib.gui=info"), "lib.gui", {false, true, true, true}},
        {parsed("lib.gui=info"), "lib.guix", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        const Flags f = flagsOf(c.list, c.category);
        EXPECT_EQ(f.debug, c.want.debug) << rulesText(c.list) << c.category;
        EXPECT_EQ(f.info, c.want.info) << rulesText(c.list) << c.category;
        EXPECT_EQ(f.warning, c.want.warning) << rulesText(c.list) << c.category;
        EXPECT_EQ(f.critical, c.want.critical) << rulesText(c.list) << c.category;
    }
}

TEST(LogRules, SimplifyKeepsTheOutcome)
{
    std::vector<LogRule> list = parsed("lib.gui=off;lib.*=debug;lib.nn=warning;lib.nn=warning;lib.dv=debug;x*=critical");
    const std::vector<LogRule> before = list;
    Logger::simplifyRules(list);
    EXPECT_EQ(rulesText(list), "*=critical\nqt*=info\nlib.*=debug\nlib.nn=warning\n");
    for (const char* name : {"lib.gui", "lib.nn", "lib.dv", "x.y", "qt.a", "other"}) {
        const Flags a = flagsOf(before, name), b = flagsOf(list, name);
        EXPECT_EQ(std::make_tuple(a.debug, a.info, a.warning, a.critical), std::make_tuple(b.debug, b.info, b.warning, b.critical))
            << name;
    }
}

TEST(LogRules, RulesFileSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LogRules.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before=debug\n"
                "[Common]\n"
                "  lib.*=warning   # comment\n"
                "\n"
                "[other]\n"
                "other=debug\n"
                "[ HushWright ]\n"
                "*=info\n"
                "[ common ]\n"
                "lib.nn=debug\n");
    }
    std::string common, product, errors;
    Logger::readRulesFile(path, common, product, errors);
    EXPECT_EQ(common, "lib.*=warning;lib.nn=debug;");
    EXPECT_EQ(product, "*=info;");
    EXPECT_EQ(errors, "");
    Logger::readRulesFile(dir.filePath("missing.txt"), common, product, errors);
    EXPECT_EQ(errors, "Error opening \"" + dir.filePath("missing.txt").toStdString() + "\"\n");
}

TEST(LogRules, SettingsAndEnvironmentTexts)
{
    isolatedSettingsRoot();
    {
        QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, organizationName(), productName());
        machine.setValue("LoggerRules", "lib.ds=debug");
    }
    qputenv("QORVA_LOG_RULES", "lib.nn=warning");
    std::string errors;
    Logger::RuleTexts texts = Logger::collectRuleTexts(errors);
    EXPECT_EQ(texts.environment, "lib.nn=warning");
    EXPECT_EQ(texts.registry, "lib.ds=debug;lib.ds=debug") << "the user scope falls back to the machine";
    EXPECT_EQ(errors, "");
    std::vector<LogRule> list;
    Logger::parseRuleText(texts.registry, list, errors);
    Logger::simplifyRules(list);
    EXPECT_EQ(rulesText(list), "lib.ds=debug\n");

    {
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, organizationName(), productName());
        user.setValue("LoggerRules", 5);
    }
    texts = Logger::collectRuleTexts(errors);
    EXPECT_EQ(errors, "LoggerRules in registry isn't String / String List\n");
    qunsetenv("QORVA_LOG_RULES");
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, organizationName(), productName()).remove("LoggerRules");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, organizationName(), productName()).remove("LoggerRules");
}

TEST(LogLines, Prefixes)
{
    const QTime time(14, 3, 22);
    QMessageLogContext context("file.cpp", 12, "void f()", "lib.kernel");
    QMessageLogContext bare(nullptr, 0, nullptr, "lib.kernel");
    QMessageLogContext noCategory;
    struct Case { QtMsgType type; const QMessageLogContext* context; const char* message; const char* thread; const char* want; };
    const Case cases[] = {
        {QtWarningMsg, &context, "text", "main", "[1234] [14:03:22] [main] [wrn] [lib.kernel] text\n"},
        {QtDebugMsg, &bare, "done\n", "1f", "[1234] [14:03:22] [1f] [dbg] [lib.kernel] done\n"},
        {QtInfoMsg, &bare, "i", "main", "[1234] [14:03:22] [main] [inf] [lib.kernel] i\n"},
        {QtCriticalMsg, &context, "bad", "main", "[1234] [14:03:22] [main] [crt] [lib.kernel] [file.cpp:12 void f()] bad\n"},
        {QtCriticalMsg, &bare, "bad", "main", "[1234] [14:03:22] [main] [crt] [lib.kernel] bad\n"},
        {QtFatalMsg, &context, "end", "main", "[1234] [14:03:22] [main] [fatal] [lib.kernel] [file.cpp:12 void f()] end\n"},
        {QtMsgType(5), &noCategory, "odd", "main", "[1234] [14:03:22] [main] [#5] [default] odd\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logger::formatLine(c.type, *c.context, c.message, "[1234] ", time, c.thread), c.want);
}

void setModified(const QString& path, const QDateTime& when)
{
    struct utimbuf times {};
    times.actime = times.modtime = static_cast<time_t>(when.toSecsSinceEpoch());
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

int modeOf(const QString& path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return static_cast<int>(st.st_mode & 07777);
}

TEST(LogFile, DailyRewriteAndOwnerOnlyPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QORVA.log");
    const QDateTime now = QDateTime::currentDateTime();
    auto run = [&](const char* line) {
        QFile file;
        ASSERT_TRUE(Logger::openLogFile(file, path, now));
        file.write(line);
    };
    auto contents = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    run("first run\n");
    EXPECT_EQ(modeOf(path), 0600);

    // Younger than a day: continued after three empty lines; loose permissions are tightened.
    chmod(QFile::encodeName(path).constData(), 0644);
    setModified(path, now.addSecs(-23 * 3600));
    run("second run\n");
    EXPECT_EQ(contents(), "first run\n\n\n\nsecond run\n");
    EXPECT_EQ(modeOf(path), 0600);

    // Older than the same time yesterday: rewritten from empty.
    setModified(path, now.addDays(-1).addSecs(-60));
    EXPECT_TRUE(Logger::rewritesLogFile(path, now));
    run("third run\n");
    EXPECT_EQ(contents(), "third run\n");

    QFile nowhere;
    EXPECT_FALSE(Logger::openLogFile(nowhere, dir.filePath("missing/folder/QORVA.log"), now));
}

TEST(LogFile, Header)
{
    const QString header = Logger::buildHeader(Logger::rules());
    const QString stars(40, '*');
    EXPECT_TRUE(header.startsWith(stars + "\nStarted  : "));
    EXPECT_TRUE(header.contains("\nVersion  : 13.2.3334.30558 app (64bit)\n"));
    EXPECT_TRUE(header.contains("\nOS       : Linux "));
    EXPECT_TRUE(header.contains("\nGPU      : \nMemory   : Free "));
    EXPECT_TRUE(header.contains("\nCPU      : "));
    EXPECT_TRUE(header.contains(" - main\n" + stars + "\nActive Log Rules:\n*=critical\nqt*=info\n" + stars + "\n"));
    EXPECT_TRUE(header.endsWith(stars + "\n"));
    EXPECT_TRUE(Logger::cpuText().contains("Instructions Set:")) << Logger::cpuText().toStdString();
    // The instruction set named is the processor features object's, the one the kernels choose by.
    EXPECT_TRUE(Logger::cpuText().endsWith(QStringLiteral("Instructions Set: ")
                                           + QLatin1String(Qorva::DataStorage::cpuFeatures().widestSetName())))
        << Logger::cpuText().toStdString();
}

} // namespace

namespace {

// Runs in a child process: sets up logging for real and checks what reached the log file.
void logThroughTheHandler()
{
    qputenv("QORVA_LOG_RULES", "lib.kernel=warning;bad");
    const QString path = Logger::logFilePath();
    QFile::remove(path);
    Logger::init();
    qCWarning(logKernel()) << "handler check";
    qCDebug(logKernel()) << "filtered out";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::exit(2);
    const QString text = QString::fromUtf8(f.readAll());
    const QString prefix = QStringLiteral("[%1] [").arg(QCoreApplication::applicationPid());
    const bool ok = text.startsWith(QString(40, '*')) && text.contains("lib.kernel=warning\n")
        && text.contains("[main] [crt] [default] Errors during Logger initialization:")
        && text.contains("Logger ERROR: LogRule::parse() failed on ")
        && text.contains("[main] [wrn] [lib.kernel] handler check\n") && text.contains(prefix)
        && !text.contains("filtered out") && modeOf(path) == 0600;
    std::fprintf(stderr, "%s", qPrintable(text));
    std::exit(ok ? 0 : 1);
}

TEST(LoggerDeathTest, HandlerWritesTheHeaderAndFilteredLines)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(logThroughTheHandler(), ::testing::ExitedWithCode(0), "");
}

} // namespace

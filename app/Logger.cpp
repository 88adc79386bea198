#include "app/Logger.h"

#include "app/ISettings.h"
#include "app/Locations.h"
#include "app/Product.h"
#include "storage/core/CpuFeatures.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <cpuinfo.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace Qorva {

const QLoggingCategory& logKernel()
{
    static const QLoggingCategory category("lib.kernel");
    return category;
}

namespace {

constexpr std::string_view whitespace = " \t\n\r\v\f";

std::string_view trimmed(std::string_view s)
{
    const size_t begin = s.find_first_not_of(whitespace);
    if (begin == std::string_view::npos)
        return {};
    const size_t end = s.find_last_not_of(whitespace);
    return s.substr(begin, end - begin + 1);
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::vector<LogRule> defaultRules() { return {{"", 2, LogRule::Prefix}, {"qt", 4, LogRule::Prefix}}; }

// Process-wide state of the handler.
struct HandlerState
{
    std::mutex mutex;
    std::unique_ptr<QFile> file;
    bool fileOpen = false;
    bool console = true;
    QString linePrefix;
    QByteArray headerText;
    pid_t mainThread = 0;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
};

HandlerState& state()
{
    static HandlerState s;
    return s;
}

pid_t currentThread() { return gettid(); }

void writeStderr(const QByteArray& bytes)
{
    std::fprintf(stderr, "%s", bytes.constData());
    std::fflush(stderr);
}

void initLogFile()
{
    HandlerState& s = state();
    s.console = isatty(STDERR_FILENO) == 1;
    const QString path = Logger::logFilePath();
    s.file = std::make_unique<QFile>();
    s.fileOpen = Logger::openLogFile(*s.file, path, QDateTime::currentDateTime());
    if (s.fileOpen) {
        s.file->write(s.headerText);
        s.file->flush();
    } else if (s.console) {
        writeStderr(("*** initLogFile() FAILED: can't open " + path).toUtf8() + '\n');
    }
    if (s.console)
        writeStderr(s.headerText);
}

} // namespace

bool LogRule::parse(LogRule& rule, std::string_view text)
{
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || text.find('=', eq + 1) != std::string_view::npos)
        return false;
    const std::string_view name = trimmed(text.substr(0, eq));
    const std::string_view value = trimmed(text.substr(eq + 1));
    if (name.empty() || value.empty())
        return false;
    const int level = Logger::levelFromName(value);
    if (level == -1)
        return false;
    const size_t star = name.find('*');
    if (star == std::string_view::npos) {
        rule = {std::string(name), level, Exact};
        return true;
    }
    if (star != name.size() - 1)
        return false;
    rule = {std::string(name.substr(0, star)), level, Prefix};
    return true;
}

namespace Logger {

std::vector<LogRule>& rules()
{
    static std::vector<LogRule> list = defaultRules();
    return list;
}

std::string& initErrors()
{
    static std::string errors;
    return errors;
}

int levelFromName(std::string_view name)
{
    if (name == "debug" || name == "true")
        return 0;
    if (name == "info")
        return 4;
    if (name == "warning")
        return 1;
    if (name == "critical")
        return 2;
    if (name == "fatal" || name == "off" || name == "none" || name == "false")
        return 3;
    return -1;
}

const char* levelName(int level)
{
    switch (level) {
    case 0: return "debug";
    case 1: return "warning";
    case 2: return "critical";
    case 3: return "fatal";
    case 4: return "info";
    default: return "<error>";
    }
}

void parseRuleText(std::string_view text, std::vector<LogRule>& into, std::string& errors)
{
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos)
        text = trimmed(text.substr(0, hash));
    auto take = [&](std::string_view piece) {
        LogRule rule;
        if (LogRule::parse(rule, piece))
            into.push_back(std::move(rule));
        else
            errors += "Logger ERROR: LogRule::parse() failed on \"" + std::string(piece) + "\"";
    };
    while (!text.empty()) {
        const size_t sep = text.find_first_of("\n;");
        if (sep == std::string_view::npos) {
            take(text);
            break;
        }
        if (sep > 0)
            take(text.substr(0, sep));
        text.remove_prefix(sep + 1);
    }
}

void simplifyRules(std::vector<LogRule>& list)
{
    auto covers = [](const LogRule& p, const LogRule& q) {
        if (q.pattern.size() < p.pattern.size())
            return false;
        if (p.match == LogRule::Prefix)
            return q.pattern.compare(0, p.pattern.size(), p.pattern) == 0;
        return q.match == LogRule::Exact && p.pattern == q.pattern;
    };
    // A rule that a later rule covers never decides anything.
    for (size_t i = 0; i < list.size();) {
        bool covered = false;
        for (size_t j = i + 1; j < list.size() && !covered; ++j)
            covered = covers(list[j], list[i]);
        if (covered)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // A rule that repeats the level of the nearest earlier rule covering it changes nothing.
    for (size_t i = list.size(); i-- > 0;) {
        for (size_t j = i; j-- > 0;) {
            if (covers(list[j], list[i])) {
                if (list[j].level == list[i].level)
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
}

bool applyRules(const std::vector<LogRule>& list, QLoggingCategory* category)
{
    const std::string_view name(category->categoryName());
    bool matched = false;
    for (const LogRule& rule : list) {
        const bool hit = rule.match == LogRule::Exact ? name == rule.pattern
                                                      : name.substr(0, rule.pattern.size()) == rule.pattern;
        if (!hit || rule.level < 0 || rule.level > 4)
            continue;
        matched = true;
        const int l = rule.level;
        category->setEnabled(QtDebugMsg, l == 0);
        category->setEnabled(QtInfoMsg, l == 0 || l == 4);
        category->setEnabled(QtWarningMsg, l == 0 || l == 4 || l == 1);
        category->setEnabled(QtCriticalMsg, l != 3);
    }
    return matched;
}

void categoryFilter(QLoggingCategory* category)
{
    if (!applyRules(rules(), category) && state().previousFilter)
        state().previousFilter(category);
}

void readRulesFile(const QString& path, std::string& common, std::string& product, std::string& errors)
{
    std::ifstream in(QFile::encodeName(path).toStdString());
    if (!in) {
        errors += "Error opening \"" + path.toStdString() + "\"\n";
        return;
    }
    std::string productSection = lowerAscii(productName().remove(QLatin1Char(' ')).toStdString());
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view view(line);
        const size_t hash = view.find('#');
        if (hash != std::string_view::npos)
            view = view.substr(0, hash);
        view = trimmed(view);
        if (view.empty())
            continue;
        if (view.front() == '[' && view.back() == ']') {
            section = lowerAscii(trimmed(view.substr(1, view.size() - 2)));
            continue;
        }
        if (section == "common")
            (common += view) += ';';
        else if (section == productSection)
            (product += view) += ';';
    }
}

RuleTexts collectRuleTexts(std::string& errors)
{
    RuleTexts texts;
    if (qEnvironmentVariableIsSet("QORVA_LOG_RULES"))
        texts.environment = qgetenv("QORVA_LOG_RULES").toStdString();
    for (const QSettings::Scope scope : {QSettings::SystemScope, QSettings::UserScope}) {
        QSettings store(QSettings::NativeFormat, scope, organizationName(), productName());
        const QVariant value = store.value(QStringLiteral("LoggerRules"));
        if (!value.isValid())
            continue;
        if (!texts.registry.empty())
            texts.registry += ';';
        if (value.userType() == QMetaType::QStringList)
            texts.registry += value.toStringList().join(QLatin1Char(';')).toStdString();
        else if (value.userType() == QMetaType::QString)
            texts.registry += value.toString().toStdString();
        else
            errors += "LoggerRules in registry isn't String / String List\n";
    }
    const QString file = Locations::find(Locations::Log, QStringLiteral("LogRules.txt"));
    if (!file.isEmpty())
        readRulesFile(file, texts.common, texts.product, errors);
    return texts;
}

QString buildHeader(const std::vector<LogRule>& list)
{
    const QString stars(40, QLatin1Char('*'));
    QString h;
    h.reserve(4096);
    h += stars;
    h += QStringLiteral("\nStarted  : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString process = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().left(260);
    if (process.isEmpty())
        process = QCoreApplication::applicationFilePath();
    h += QStringLiteral("\nProcess  : ") + process;
    h += QStringLiteral("\nVersion  : ");
    const QString appVersion = QCoreApplication::applicationVersion();
    if (!appVersion.isEmpty() && !productVersionText().startsWith(appVersion))
        h += appVersion + QStringLiteral(" / ");
    h += productVersionText();
    h += QStringLiteral("\nOS       : ") + osText();
    h += QStringLiteral("\nCPU      : ") + cpuText();
    h += QStringLiteral("\nGPU      : ") + gpuText();
    h += QStringLiteral("\nMemory   : ") + memoryText();
    h += QStringLiteral("\nPID      : ") + QString::number(getpid());
    h += QStringLiteral("\nThread ID: ") + QString::number(currentThread(), 16) + QStringLiteral(" - main");
    h += QLatin1Char('\n') + stars + QStringLiteral("\nActive Log Rules:\n");
    for (const LogRule& rule : list) {
        h += QString::fromStdString(rule.pattern);
        if (rule.match == LogRule::Prefix)
            h += QLatin1Char('*');
        h += QLatin1Char('=') + QLatin1String(levelName(rule.level)) + QLatin1Char('\n');
    }
    h += stars + QLatin1Char('\n');
    return h;
}

QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message, const QString& prefix,
                   const QTime& time, const QString& thread)
{
    QString line;
    line.reserve(1024);
    line += prefix;
    line += QLatin1Char('[') + time.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("] ");
    line += QLatin1Char('[') + thread + QStringLiteral("] ");
    switch (type) {
    case QtDebugMsg: line += QStringLiteral("[dbg] ["); break;
    case QtInfoMsg: line += QStringLiteral("[inf] ["); break;
    case QtWarningMsg: line += QStringLiteral("[wrn] ["); break;
    case QtCriticalMsg: line += QStringLiteral("[crt] ["); break;
    case QtFatalMsg: line += QStringLiteral("[fatal] ["); break;
    default: line += QStringLiteral("[#%1] [").arg(static_cast<int>(type)); break;
    }
    line += QLatin1String(context.category ? context.category : "default");
    line += QStringLiteral("] ");
    if ((type == QtCriticalMsg || type == QtFatalMsg) && (context.file || context.function)) {
        line += QLatin1Char('[');
        if (context.file)
            line += QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (context.file && context.function)
            line += QLatin1Char(' ');
        if (context.function)
            line += QString::fromUtf8(context.function);
        line += QStringLiteral("] ");
    }
    line += message;
    if (!message.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    return line;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    HandlerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.file)
        initLogFile();
    const pid_t thread = currentThread();
    const QString threadText = thread == s.mainThread ? QStringLiteral("main") : QString::number(thread, 16);
    const QByteArray bytes = formatLine(type, context, message, s.linePrefix, QTime::currentTime(), threadText).toUtf8();
    // The console is the debugger output here: one write serves both.
    if (s.console)
        writeStderr(bytes);
    if (s.fileOpen) {
        s.file->write(bytes);
        s.file->flush();
    }
}

bool rewritesLogFile(const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    return !info.exists() || info.lastModified() < now.addDays(-1);
}

bool openLogFile(QFile& file, const QString& path, const QDateTime& now)
{
    const bool rewrite = rewritesLogFile(path, now);
    const QByteArray native = QFile::encodeName(path);
    // Created for the owner alone: the log may name files and folders of the user.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (rewrite ? O_TRUNC : O_APPEND), 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (!rewrite)
        file.write("\n\n\n");
    return true;
}

QString logFilePath()
{
    static const QString path = Locations::join(Locations::writable(Locations::Log), QStringLiteral("QORVA.log"));
    return path;
}

QString osText()
{
    struct utsname name {};
    if (uname(&name) != 0)
        return QStringLiteral("Linux");
    return QStringLiteral("Linux %1").arg(QString::fromUtf8(name.release));
}

QString cpuText()
{
    static const QString text = [] {
        if (!cpuinfo_initialize())
            return QStringLiteral("UNKNOWN");
        const cpuinfo_package* package = cpuinfo_get_package(0);
        const std::string cpuName = package ? package->name : "";
        const unsigned cores = cpuinfo_get_cores_count();
        const unsigned logical = cpuinfo_get_processors_count();
        std::string out = cores == logical
            ? fmt::format("{:s}, cores: {:d}, Instructions Set:", cpuName, cores)
            : fmt::format("{:s}, cores: {:d} [{:d}], Instructions Set:", cpuName, cores, logical);
        // The instruction set comes from the one features object the kernels choose their paths by.
        out += " ";
        out += Qorva::DataStorage::cpuFeatures().widestSetName();
        return QString::fromStdString(out);
    }();
    return text;
}

// No graphics adapters are enumerated on this platform.
QString gpuText() { return {}; }

QString memoryText()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    qint64 total = -1, available = -1, swapTotal = -1, swapFree = -1;
    QTextStream in(&meminfo);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.size() < 2)
            continue;
        const qint64 kib = parts.at(1).toLongLong();
        if (parts.at(0) == QLatin1String("MemTotal:"))
            total = kib;
        else if (parts.at(0) == QLatin1String("MemAvailable:"))
            available = kib;
        else if (parts.at(0) == QLatin1String("SwapTotal:"))
            swapTotal = kib;
        else if (parts.at(0) == QLatin1String("SwapFree:"))
            swapFree = kib;
    }
    if (total <= 0 || available < 0 || swapTotal < 0 || swapFree < 0)
        return {};
    const int load = static_cast<int>((total - available) * 100 / total);
    auto gib = [](qint64 kib) { return QString::number(static_cast<double>(kib) / (1024.0 * 1024.0), 'f', 1); };
    return QStringLiteral("Free %1%, Phys: %2/%3, Swap: %4/%5")
        .arg(100 - load)
        .arg(gib(available), gib(total), gib(swapFree), gib(swapTotal));
}

void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    std::string& errors = initErrors();
    const RuleTexts texts = collectRuleTexts(errors);
    for (const std::string* text : {&texts.environment, &texts.registry, &texts.common, &texts.product}) {
        if (!text->empty())
            parseRuleText(*text, rules(), errors);
    }
    simplifyRules(rules());

    HandlerState& s = state();
    s.previousFilter = QLoggingCategory::installFilter(categoryFilter);
    const QString header = buildHeader(rules());
    s.mainThread = currentThread();
    s.linePrefix = QStringLiteral("[%1] ").arg(getpid());
    s.headerText = header.toUtf8();
    qInstallMessageHandler(messageHandler);

    if (!errors.empty()) {
        QMessageLogger(nullptr, 0, nullptr, "default").critical()
            << "Errors during Logger initialization:" << QString::fromStdString(errors);
        errors.clear();
    }
}

} // namespace Logger
} // namespace Qorva

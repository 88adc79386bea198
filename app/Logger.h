#pragma once
// Logging set-up: rules from the environment, the settings store and a rules file, the category
// filter that applies them, and the message handler that writes each line to the console and
// the log file.
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace Qorva {

// The application shell's category.
const QLoggingCategory& logKernel();

struct LogRule
{
    enum Match : int { Exact = 0, Prefix = 1 };

    std::string pattern;
    int level = 0; // lowest message type let through: 0 debug, 4 info, 1 warning, 2 critical, 3 nothing
    int match = Exact;

    static bool parse(LogRule& rule, std::string_view text);
};

namespace Logger {

std::vector<LogRule>& rules();
std::string& initErrors();

void init();
void categoryFilter(QLoggingCategory* category);
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

int levelFromName(std::string_view name);
const char* levelName(int level);
void parseRuleText(std::string_view text, std::vector<LogRule>& into, std::string& errors);
void simplifyRules(std::vector<LogRule>& list);
// Sets the category's flags by the last matching rule; false when no rule matches.
bool applyRules(const std::vector<LogRule>& list, QLoggingCategory* category);

// The four rule texts, in the order they are parsed.
struct RuleTexts
{
    std::string environment, registry, common, product;
};
RuleTexts collectRuleTexts(std::string& errors);
void readRulesFile(const QString& path, std::string& common, std::string& product, std::string& errors);

QString buildHeader(const std::vector<LogRule>& list);
QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message, const QString& prefix,
                   const QTime& time, const QString& thread);

// A log file older than a day (or missing) is rewritten from empty; a younger one is continued.
bool rewritesLogFile(const QString& path, const QDateTime& now);
// Opens the log file for this run: owner-only permissions, three line breaks before a continued log.
bool openLogFile(QFile& file, const QString& path, const QDateTime& now);

QString logFilePath();
QString osText();
QString cpuText();
QString gpuText();
QString memoryText();

} // namespace Logger
} // namespace Qorva

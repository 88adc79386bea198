#include "app/CrashHandler.h"
#include "storage/core/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The death tests re-run this binary for the failing child; the child learns its report folder
// from the environment the parent sets.
const char* const folderVariable = "QORVA_CRASH_TEST_DIR";

QString reportFolder() { return qEnvironmentVariable(folderVariable); }

// The parent makes the folder; the re-run child finds it in the environment it inherited.
struct CrashFolder
{
    CrashFolder()
    {
        if (!reportFolder().isEmpty())
            return;
        dir = std::make_unique<QTemporaryDir>();
        qputenv(folderVariable, dir->path().toLocal8Bit());
    }
    ~CrashFolder()
    {
        if (dir)
            qunsetenv(folderVariable);
    }
    QByteArray report(int n) const
    {
        QFile file(QDir(reportFolder()).filePath(QStringLiteral("crash%1.txt").arg(n)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::unique_ptr<QTemporaryDir> dir;
};

// Dies of sig the way the program would: a real fault where one is easy to make.
[[noreturn]] void crashWith(int sig)
{
    if (sig == SIGSEGV) {
        // A page no one may touch (not null, which the undefined-behaviour sanitizer stops first).
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }
    if (sig == SIGABRT)
        std::abort();
    raise(sig);
    std::_Exit(99);
}

// Under the sanitizers their own handler is the previous one for some signals: it reports and
// exits (or aborts) instead of dying of the signal.
bool diedOf(int sig, int status)
{
    if (WIFSIGNALED(status) && WTERMSIG(status) == sig)
        return true;
#ifdef QORVA_SANITIZED
    return (WIFEXITED(status) && WEXITSTATUS(status) != 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
#else
    return false;
#endif
}

class CrashDeath : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(CrashDeath, WritesReportOneWithTheVersionLineAndDies)
{
    const int sig = GetParam();
    CrashFolder folder;
    EXPECT_EXIT(
        {
            Qorva::CrashHandler::install(reportFolder());
            crashWith(sig);
        },
        [sig](int status) { return diedOf(sig, status); }, "Crash dump saved.\nPlease send us the file .*crash1.txt at support@qorva.example");
    const QByteArray report = folder.report(1);
    EXPECT_TRUE(report.startsWith("*** Hushwright 13.2.3334.30558 app (64bit) ***\nSignal: " + QByteArray::number(sig)))
        << report.left(200).constData();
    EXPECT_TRUE(report.contains("\nAddress: 0x")) << report.left(200).constData();
    EXPECT_TRUE(report.contains("\nBacktrace:\n")) << report.left(200).constData();
#ifndef QORVA_SANITIZED
    // (An address sanitizer told to abort after its report makes a second, SIGABRT report.)
    EXPECT_TRUE(folder.report(2).isEmpty());
#endif
}

sigjmp_buf backToTest;
int previousCalls = 0;

// A handler installed before the reporter: the first time it returns to the test, which crashes
// again; the second time it dies of the signal.
void previousHandler(int sig)
{
    if (++previousCalls == 1)
        siglongjmp(backToTest, 1);
    signal(sig, SIG_DFL);
    raise(sig);
}

TEST_P(CrashDeath, APreviousHandlerRunsAndTheNextCrashWritesReportTwo)
{
    const int sig = GetParam();
    CrashFolder folder;
    EXPECT_EXIT(
        {
            signal(sig, previousHandler);
            Qorva::CrashHandler::install(reportFolder());
            if (sigsetjmp(backToTest, 1) == 0)
                raise(sig);
            std::fputs("back in the test\n", stderr);
            raise(sig);
            std::_Exit(99);
        },
        testing::KilledBySignal(sig), "crash1.txt.*back in the test.*crash2.txt");
    EXPECT_FALSE(folder.report(1).isEmpty());
    EXPECT_FALSE(folder.report(2).isEmpty());
}

TEST_P(CrashDeath, AMissingFolderTellsTheAddress)
{
    const int sig = GetParam();
    CrashFolder folder;
    EXPECT_EXIT(
        {
            const QString gone = QDir(reportFolder()).filePath(QStringLiteral("maker"));
            Qorva::CrashHandler::install(gone);
            QDir(gone).removeRecursively();
            crashWith(sig);
        },
        [sig](int status) { return diedOf(sig, status); }, "Unable to write dump: unhandled exception at 0x");
    EXPECT_TRUE(folder.report(1).isEmpty());
}

std::string signalName(const testing::TestParamInfo<int>& info)
{
    switch (info.param) {
    case SIGSEGV: return "SEGV";
    case SIGBUS: return "BUS";
    case SIGFPE: return "FPE";
    case SIGILL: return "ILL";
    default: return "ABRT";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashDeath, testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), signalName);

TEST(CrashHandler, CrashReporterInstallsThroughItsHookOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CrashFolder folder;
    EXPECT_EXIT(
        {
            Qorva::CrashHandler::registerWithCrashReporter();
            Qorva::CrashReporter first;
            {
                Qorva::CrashReporter second;
            }
            if (!Qorva::CrashReporter::handlerInstalled() || Qorva::CrashReporter::instanceCount() != 1)
                std::_Exit(3);
            std::abort();
        },
        [](int status) { return diedOf(SIGABRT, status); }, "Crash dump saved");
}

} // namespace

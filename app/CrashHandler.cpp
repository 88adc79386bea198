#include "app/CrashHandler.h"

#include "app/Locations.h"
#include "app/Product.h"
#include "app/WebAddresses.h"
#include "storage/core/CrashReporter.h"

#include <QDir>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace Qorva::CrashHandler {

namespace {

constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int signalSlots = 5;

// Filled at installation and only read by the handler.
struct Prepared
{
    char pathPrefix[4096] = {};     // "<folder>/crash"
    char versionLine[260] = {};     // at most 256 characters and a line break
    char successText[512] = {};     // "...Please send us the file "
    char supportText[256] = {};     // " at <address>\n"
    struct sigaction previous[signalSlots] = {};
    bool installed = false;
};

Prepared prepared;
std::atomic<int> crashCount{0};
std::mutex installMutex;

void copyText(char* to, size_t capacity, const QByteArray& text)
{
    const size_t n = std::min<size_t>(capacity - 1, size_t(text.size()));
    std::memcpy(to, text.constData(), n);
    to[n] = '\0';
}

// Async-signal-safe helpers: no allocation, no locks, no stdio.
void put(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

void putDecimal(int fd, long value)
{
    char buffer[24];
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    const bool negative = value < 0;
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = '-';
    put(fd, p);
}

void putHex(int fd, uintptr_t value)
{
    char buffer[2 + 2 * sizeof(uintptr_t) + 1];
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    put(fd, p);
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

int slotOf(int sig)
{
    for (int i = 0; i < signalSlots; ++i) {
        if (handledSignals[i] == sig)
            return i;
    }
    return -1;
}

void writeReport(int fd, int sig, const siginfo_t* info)
{
    put(fd, prepared.versionLine);
    put(fd, "Signal: ");
    putDecimal(fd, sig);
    put(fd, " (");
    put(fd, signalName(sig));
    put(fd, ")\nAddress: ");
    putHex(fd, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr));
    put(fd, "\nBacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
}

void onSignal(int sig, siginfo_t* info, void* context)
{
    const int saved = errno;
    const int n = crashCount.fetch_add(1) + 1;

    char path[sizeof prepared.pathPrefix + 32];
    const size_t prefixLength = std::strlen(prepared.pathPrefix);
    std::memcpy(path, prepared.pathPrefix, prefixLength);
    char digits[16];
    int d = 0;
    for (unsigned v = unsigned(n); d == 0 || v != 0; v /= 10)
        digits[d++] = char('0' + v % 10);
    size_t at = prefixLength;
    while (d > 0)
        path[at++] = digits[--d];
    std::memcpy(path + at, ".txt", 5);

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeReport(fd, sig, info);
        ::close(fd);
        put(STDERR_FILENO, prepared.successText);
        put(STDERR_FILENO, path);
        put(STDERR_FILENO, prepared.supportText);
    } else {
        put(STDERR_FILENO, "Unable to write dump: unhandled exception at ");
        putHex(STDERR_FILENO, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr));
        put(STDERR_FILENO, "\n");
    }

    // Hand the signal on to the handler that was there before, or die of it.
    const int slot = slotOf(sig);
    const struct sigaction previous = slot >= 0 ? prepared.previous[slot] : (struct sigaction){};
    errno = saved;
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
        return;
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
}

struct AltStack
{
    std::unique_ptr<char[]> memory;
    ~AltStack()
    {
        if (!memory)
            return;
        stack_t none = {};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
    }
};

} // namespace

QString versionLine()
{
    return QStringLiteral("*** ") + productName() + QLatin1Char(' ') + productVersionText() + QStringLiteral(" ***");
}

void prepareThread()
{
    thread_local AltStack stack;
    if (stack.memory)
        return;
    const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
    stack.memory = std::make_unique<char[]>(size);
    stack_t alt = {};
    alt.ss_sp = stack.memory.get();
    alt.ss_size = size;
    if (sigaltstack(&alt, nullptr) != 0)
        stack.memory.reset();
}

void install(const QString& folder)
{
    std::lock_guard<std::mutex> lock(installMutex);
    if (prepared.installed)
        return;
    const QString dir = folder.isEmpty() ? Locations::makerFolder(Locations::CSIDL_COMMON_DOCUMENTS) : folder;
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    copyText(prepared.pathPrefix, sizeof prepared.pathPrefix, QFile::encodeName(QDir(dir).filePath(QStringLiteral("crash"))));
    copyText(prepared.versionLine, 258, versionLine().left(256).toLatin1() + '\n');
    copyText(prepared.successText, sizeof prepared.successText,
             QByteArrayLiteral("Unhandled exception! Crash dump saved.\nPlease send us the file "));
    copyText(prepared.supportText, sizeof prepared.supportText,
             QStringLiteral(" at %1\n").arg(makerSupportEmail()).toUtf8());

    // The first backtrace loads the unwinder; later ones in the handler then allocate nothing.
    void* frames[4];
    backtrace(frames, 4);
    prepareThread();

    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < signalSlots; ++i)
        sigaction(handledSignals[i], &action, &prepared.previous[i]);
    prepared.installed = true;
}

void registerWithCrashReporter()
{
    CrashReporter::setInstallHook([] { install(); });
}

} // namespace Qorva::CrashHandler

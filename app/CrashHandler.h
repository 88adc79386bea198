#pragma once
// The process's crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT it writes a numbered
// text report ("crash<n>.txt", n from 1 within a run) with the version line, the signal, the
// address and a backtrace into the maker's folder of the shared documents, tells the user on
// standard error, and hands the signal on to the handler installed before it (or dies of it with
// the default action). Everything the handler needs is prepared at installation, so that it only
// makes async-signal-safe calls.
#include <QString>

namespace Qorva::CrashHandler {

// Installs the handler once per process, writing reports into folder (made here when missing);
// an empty folder means the maker's folder of the shared documents. Later calls change nothing.
void install(const QString& folder = QString());
// Hands the installer to CrashReporter, whose first instance runs it.
void registerWithCrashReporter();
// Gives the calling thread an alternate signal stack, so that a stack overflow on it is reported
// as well; the stack is freed when the thread ends.
void prepareThread();

// "*** Hushwright <version text> ***".
QString versionLine();

} // namespace Qorva::CrashHandler

#pragma once
// The base of a long-lived background job: one worker thread that sleeps until there is work,
// runs the job and sleeps again. The owner's (GUI) thread hands it parameters, switches it on and
// off, waits for it or stops it, keeping its event loop running while it waits. The worker
// reports through SignalToGUI over a blocking queued connection: it waits until the GUI slot has
// run, so the data it passes stays valid until then.
//
// A subclass stops its worker in its own destructor (StopJob): the base destructor runs after
// the subclass is gone, when the job's functions can no longer be called.
#include "storage/core/ProgressData.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace Qorva::Document {

class WorkJobContext;

class WorkThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkThread(WorkJobContext* context) : context(context) {}

    WorkJobContext* context;
    std::atomic<bool> stop{false};
    std::atomic<bool> idle{false};
    std::atomic<bool> dirty{false};
    std::atomic<bool> enabled{false};
    std::atomic<bool> inJob{false};
    QMutex mutex;
    QWaitCondition condition;

signals:
    void SignalToGUI(int tag, const void* data);

protected:
    void run() override;
};

// Lives on the receiver's thread and calls the receiver's slot for the worker, so that the
// context knows when that thread is inside a slot the worker waits for.
class SignalRelay : public QObject
{
    Q_OBJECT

public:
    SignalRelay(QObject* receiver, const char* slot);
    std::atomic<int> depth{0};

public slots:
    void relay(int tag, const void* data);

private:
    QPointer<QObject> receiver;
    QMetaMethod method;
};

class WorkJobContext
{
public:
    WorkJobContext() = default;
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;
    virtual ~WorkJobContext();

    virtual void SetActive(bool on);
    virtual void ApplyJobParams(const void* params) = 0;
    virtual bool HasJob() = 0;
    virtual void RunJob() = 0;

    // slot: the receiver's slot in the string form of SLOT(), taking (int, const void*).
    void StartJob(QObject* receiver, const char* slot, bool enabled, QThread::Priority priority = QThread::InheritPriority);
    void UpdateJob(const void* params);
    void StopJob();
    void WaitIdle(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);
    bool IsEnabled() const;
    bool IsBusy() const;
    QMutex* JobMutex();
    // From the worker thread, inside RunJob: returns once the GUI slot has run.
    void SignalToGUI(int tag, const void* data);

    DataStorage::ProgressData progress{false};

protected:
    WorkThread* worker = nullptr;
    std::atomic<bool> updating{false};
    std::unique_ptr<SignalRelay> relay;

private:
    // Waits, processing events, while the worker runs and, unless untilStopped, is busy.
    void waitWhile(bool untilStopped, QEventLoop::ProcessEventsFlags flags);
    // True on the worker thread, and on the GUI thread inside a slot the worker waits for:
    // waiting there could never end.
    bool mustNotWait() const;
};

} // namespace Qorva::Document

#include "app/WorkJobContext.h"

#include "app/CrashHandler.h"
#include "storage/core/CrashReporter.h"

#include <QCoreApplication>
#include <QPointer>

namespace Qorva::Document {

SignalRelay::SignalRelay(QObject* receiver, const char* slot) : receiver(receiver)
{
    // SLOT() puts a code digit before the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    const int index = receiver ? receiver->metaObject()->indexOfMethod(signature) : -1;
    if (index < 0)
        qCritical("WorkJobContext: no slot %s", signature.constData());
    else
        method = receiver->metaObject()->method(index);
}

void SignalRelay::relay(int tag, const void* data)
{
    if (!receiver || !method.isValid())
        return;
    ++depth;
    method.invoke(receiver, Qt::DirectConnection, Q_ARG(int, tag), Q_ARG(const void*, data));
    --depth;
}

void WorkThread::run()
{
    CrashReporter reporter;
    CrashHandler::prepareThread();
    while (!stop) {
        inJob = false;
        mutex.lock();
        if (enabled && context->HasJob()) {
            inJob = true;
            dirty = false;
            mutex.unlock();
            if (enabled) {
                if (!context->progress.plain)
                    context->progress.reset();
                context->RunJob();
            }
            continue;
        }
        if (stop) {
            mutex.unlock();
            break;
        }
        idle = true;
        dirty = false;
        condition.wait(&mutex);
        idle = false;
        mutex.unlock();
    }
}

WorkJobContext::~WorkJobContext()
{
    if (worker && worker->isRunning()) {
        {
            QMutexLocker lock(&worker->mutex);
            worker->stop = true;
            worker->enabled = false;
            worker->condition.wakeAll();
        }
        if (mustNotWait()) {
            // Destroyed from the slot its own worker waits in: the worker cannot be waited for
            // here, and deleting it under the running thread would be worse. It ends after the
            // slot returns; the thread object is left behind.
            qCritical("WorkJobContext destroyed from its own SignalToGUI slot");
            worker = nullptr;
            (void)relay.release();
            return;
        }
        waitWhile(true, QEventLoop::ExcludeUserInputEvents);
        worker->wait();
    }
    delete worker;
}

void WorkJobContext::StartJob(QObject* receiver, const char* slot, bool enabled, QThread::Priority priority)
{
    if (!worker) {
        worker = new WorkThread(this);
        worker->enabled = enabled;
        worker->moveToThread(worker);
        relay = std::make_unique<SignalRelay>(receiver, slot);
        QObject::connect(worker, &WorkThread::SignalToGUI, relay.get(), &SignalRelay::relay,
                         Qt::BlockingQueuedConnection);
    } else if (worker->enabled != enabled) {
        worker->enabled = enabled;
        if (enabled)
            worker->dirty = true;
        worker->condition.wakeAll();
    }
    if (!worker->isRunning()) {
        worker->wait(); // a loop that has just ended
        worker->stop = false;
        worker->start(priority);
    }
}

void WorkJobContext::UpdateJob(const void* params)
{
    if (!worker || updating)
        return;
    QMutexLocker lock(&worker->mutex);
    updating = true;
    ApplyJobParams(params);
    updating = false;
    worker->dirty = true;
    worker->condition.wakeAll();
}

void WorkJobContext::SetActive(bool on)
{
    if (!worker || worker->enabled == on)
        return;
    worker->enabled = on;
    if (on) {
        worker->dirty = true;
        worker->condition.wakeAll();
        return;
    }
    worker->condition.wakeAll();
    if (mustNotWait() || !IsBusy())
        return;
    waitWhile(false, QEventLoop::ExcludeUserInputEvents);
}

void WorkJobContext::StopJob()
{
    if (!worker)
        return;
    {
        QMutexLocker lock(&worker->mutex);
        worker->stop = true;
        worker->enabled = false;
        worker->condition.wakeAll();
    }
    if (mustNotWait())
        return;
    waitWhile(true, QEventLoop::ExcludeUserInputEvents);
}

void WorkJobContext::WaitIdle(QEventLoop::ProcessEventsFlags flags)
{
    if (!worker || mustNotWait() || !IsBusy())
        return;
    waitWhile(false, flags);
}

bool WorkJobContext::IsEnabled() const { return worker && worker->enabled; }

bool WorkJobContext::IsBusy() const
{
    if (!worker || !worker->isRunning())
        return false;
    return (!updating && worker->dirty) || (!worker->idle && (!updating || worker->inJob));
}

QMutex* WorkJobContext::JobMutex() { return worker ? &worker->mutex : nullptr; }

void WorkJobContext::SignalToGUI(int tag, const void* data)
{
    if (!worker)
        return;
    emit worker->SignalToGUI(tag, data);
}

bool WorkJobContext::mustNotWait() const
{
    if (!worker)
        return false;
    if (QThread::currentThread() == worker)
        return true;
    return relay && relay->depth > 0 && QThread::currentThread() == relay->thread();
}

void WorkJobContext::waitWhile(bool untilStopped, QEventLoop::ProcessEventsFlags flags)
{
    QPointer<WorkThread> guard(worker);
    while (guard && guard->isRunning() && (untilStopped || IsBusy())) {
        QThread::msleep(10);
        QCoreApplication::processEvents(flags);
        // Inside the handler of a posted event (a zero-delay single shot, a queued call) the GLib
        // dispatcher does not deliver the worker's queued messages again; deliver them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

} // namespace Qorva::Document

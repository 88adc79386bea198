#include "app/WorkJobContext.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using Qorva::Document::WorkJobContext;

// Fails a test that deadlocks instead of letting it hang: the process ends with a message once the
// bound has passed without the test finishing.
class Watchdog
{
public:
    Watchdog()
        : guard([this] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!finished.wait_for(lock, std::chrono::seconds(60), [this] { return done; })) {
                  std::fputs("Watchdog: the test deadlocked\n", stderr);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_all();
        guard.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread guard;
};

// A job that runs until it has done `target` units, sending one message per unit.
class CountingJob : public WorkJobContext
{
public:
    ~CountingJob() override { StopJob(); }

    void ApplyJobParams(const void* params) override
    {
        ++applied;
        target = *static_cast<const int*>(params);
    }
    bool HasJob() override { return done < target; }
    void RunJob() override
    {
        cancelledAtStart = progress.isCancelled();
        if (inJob)
            inJob();
        for (int i = 0; i < messagesPerJob; ++i) {
            int unit = done;
            SignalToGUI(7, &unit);
        }
        ++done;
    }

    std::atomic<int> applied{0};
    std::atomic<int> target{0};
    std::atomic<int> done{0};
    std::atomic<bool> cancelledAtStart{false};
    int messagesPerJob = 1;
    std::function<void()> inJob;
};

class Receiver : public QObject
{
    Q_OBJECT
public slots:
    void onMessage(int tag, const void* data)
    {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        lastTag = tag;
        last = *static_cast<const int*>(data);
        ++count;
        if (onEach)
            onEach();
    }

public:
    int lastTag = 0;
    int last = -1;
    int count = 0;
    std::function<void()> onEach;
};

#define SLOT_ON_MESSAGE SLOT(onMessage(int, const void*))

void update(WorkJobContext& job, int target) { job.UpdateJob(&target); }

TEST(WorkJobContext, NothingBeforeStart)
{
    Watchdog watchdog;
    CountingJob job;
    update(job, 3);
    EXPECT_EQ(job.applied, 0);
    EXPECT_FALSE(job.IsBusy());
    EXPECT_FALSE(job.IsEnabled());
    EXPECT_EQ(job.JobMutex(), nullptr);
    job.WaitIdle();
    job.SetActive(true);
    job.StopJob();
}

TEST(WorkJobContext, RunsJobsReportsToTheGuiAndGoesIdle)
{
    Watchdog watchdog;
    CountingJob job;
    Receiver first, second;
    job.StartJob(&first, SLOT_ON_MESSAGE, true);
    job.WaitIdle();
    EXPECT_FALSE(job.IsBusy()) << "waiting with nothing to do";
    update(job, 3);
    EXPECT_TRUE(job.IsBusy()) << "dirty before the worker woke";
    job.WaitIdle();
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.done, 3);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.lastTag, 7);
    EXPECT_EQ(first.last, 2);

    job.StartJob(&second, SLOT_ON_MESSAGE, true);
    update(job, 5);
    job.WaitIdle();
    EXPECT_EQ(first.count, 5) << "the first connection stays";
    EXPECT_EQ(second.count, 0);
}

TEST(WorkJobContext, SwitchedOffItWaitsAndSwitchedOnItResumes)
{
    Watchdog watchdog;
    CountingJob job;
    Receiver receiver;
    job.StartJob(&receiver, SLOT_ON_MESSAGE, false);
    update(job, 2);
    job.WaitIdle();
    EXPECT_EQ(job.done, 0) << "not enabled";
    job.SetActive(true);
    job.WaitIdle();
    EXPECT_EQ(job.done, 2);
    EXPECT_TRUE(job.IsEnabled());
}

TEST(WorkJobContext, SwitchingOffFromInsideTheJobDoesNotWait)
{
    Watchdog watchdog;
    CountingJob job;
    Receiver receiver;
    job.inJob = [&] { job.SetActive(false); job.WaitIdle(); };
    job.StartJob(&receiver, SLOT_ON_MESSAGE, true);
    update(job, 4);
    job.WaitIdle();
    EXPECT_EQ(job.done, 1) << "the first job switched the context off";
    EXPECT_FALSE(job.IsEnabled());
}

TEST(WorkJobContext, StopLetsTheJobFinishAndStartRestarts)
{
    Watchdog watchdog;
    CountingJob job;
    Receiver receiver;
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    job.inJob = [&] {
        entered = true;
        while (!release)
            std::this_thread::yield();
    };
    job.StartJob(&receiver, SLOT_ON_MESSAGE, true);
    update(job, 1);
    while (!entered)
        std::this_thread::yield();
    QTimer::singleShot(20, [&] { release = true; });
    job.StopJob();
    EXPECT_EQ(job.done, 1) << "the running job finished";
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(receiver.count, 1);

    job.inJob = nullptr;
    job.StartJob(&receiver, SLOT_ON_MESSAGE, true);
    update(job, 2);
    job.WaitIdle();
    EXPECT_EQ(job.done, 2) << "the loop runs again";
}

TEST(WorkJobContext, EveryJobStartsWithAClearedCancelFlag)
{
    Watchdog watchdog;
    CountingJob job;
    Receiver receiver;
    receiver.onEach = [&] { job.progress.cancel(); };
    job.StartJob(&receiver, SLOT_ON_MESSAGE, true);
    update(job, 2);
    job.WaitIdle();
    EXPECT_EQ(job.done, 2);
    EXPECT_FALSE(job.cancelledAtStart) << "the cancel of the first job did not reach the second";
}

TEST(WorkJobContext, StopAndDestructionWhileTheJobSendsMessages)
{
    Watchdog watchdog;
    for (bool destroy : {false, true}) {
        auto job = std::make_unique<CountingJob>();
        job->messagesPerJob = 40;
        Receiver receiver;
        receiver.onEach = [&] {
            if (receiver.count == 5)
                QTimer::singleShot(0, [&] {
                    if (destroy)
                        job.reset();
                    else
                        job->StopJob();
                });
        };
        job->StartJob(&receiver, SLOT_ON_MESSAGE, true);
        update(*job, 1);
        while (receiver.count < 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(receiver.count, 40) << "the waits served every blocked message";
        if (!destroy) {
            EXPECT_FALSE(job->IsBusy());
        }
        EXPECT_EQ(job == nullptr, destroy);
    }
}

TEST(WorkJobContext, WaitsCalledFromItsOwnSlotReturnAtOnce)
{
    Watchdog watchdog;
    CountingJob job;
    job.messagesPerJob = 3;
    Receiver receiver;
    int slotsReturned = 0;
    receiver.onEach = [&] {
        job.WaitIdle();
        job.SetActive(false);
        job.StopJob();
        ++slotsReturned;
    };
    job.StartJob(&receiver, SLOT_ON_MESSAGE, true);
    update(job, 5);
    // The outer wait serves the slot, whose own waits must not wait for the worker blocked on it.
    job.WaitIdle();
    QCoreApplication::processEvents();
    job.StopJob();
    EXPECT_EQ(slotsReturned, 3);
    EXPECT_EQ(job.done, 1) << "stopped by the first job's messages";
}

} // namespace

#include "WorkJobContextTest.moc"

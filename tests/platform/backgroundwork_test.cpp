/*
 * Tests BackgroundWork, which runs queued jobs off the calling thread and hands each result to a
 * callback on that thread. The cases check that jobs run and deliver in queue order, that report()
 * callbacks arrive before the result, that a result whose BackgroundWork is destroyed is never
 * delivered, and that cancel() and the PoweringOff app state reach cancelled(). Each case expects
 * every result and report to be delivered once waitForIdle() returns, with no event loop of its
 * own.
 */
#include "app/appstate.h"
#include "platform/backgroundwork.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

TEST(BackgroundWork, RunsJobsInOrderOffThisThreadAndHandsTheResultsBack)
{
    BackgroundWork work;
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<int> delivered;
    // Starts true and is ANDed by every job, so a single job on the calling thread turns it false
    // for good. It is atomic because jobs write it from the worker.
    std::atomic<bool> offThisThread { true };
    QThread *gui = QThread::currentThread();
    for (int i = 0; i < 5; ++i)
        work.run(
            [&, i] {
                offThisThread = offThisThread && QThread::currentThread() != gui;
                // ran is guarded because jobs append to it off this thread. delivered needs no
                // lock since every result callback runs on gui, as the result callback asserts.
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(i);
                return i * 10;
            },
            [&](int result) {
                EXPECT_EQ(QThread::currentThread(), gui);
                delivered.push_back(result);
            });
    // Nothing has processed events yet, so the queued results are still undelivered and the work
    // must count as busy.
    EXPECT_TRUE(work.isBusy());
    work.waitForIdle();
    EXPECT_FALSE(work.isBusy());
    EXPECT_TRUE(offThisThread);
    EXPECT_EQ(ran, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(delivered, (std::vector<int> { 0, 10, 20, 30, 40 }));
}

TEST(BackgroundWork, ProgressArrivesBeforeTheResult)
{
    BackgroundWork work;
    std::vector<QString> seen;
    work.run(
        [&] {
            // report() is called on the job's thread, but the lambdas it gets run on the gui
            // thread, ahead of the result callback, so seen needs no lock.
            work.report([&] { seen.push_back(QStringLiteral("1 / 2")); });
            work.report([&] { seen.push_back(QStringLiteral("2 / 2")); });
            return true;
        },
        [&](bool) { seen.push_back(QStringLiteral("done")); });
    work.waitForIdle();
    EXPECT_EQ(seen, (std::vector<QString> { "1 / 2", "2 / 2", "done" }));
}

TEST(BackgroundWork, AResultWhoseOwnerIsGoneIsDropped)
{
    bool delivered = false;
    std::atomic<bool> ran { false };
    {
        BackgroundWork work;
        // The job returns the value of the assignment, true, so its result type is bool.
        work.run([&] { return ran = true; }, [&](bool) { delivered = true; });
        // Spin until the job body has run, so the BackgroundWork is destroyed with a result
        // produced but not yet delivered.
        while (!ran)
            QThread::yieldCurrentThread(); // its result is on its way to the queue
    }
    // Anything posted for that result is processed here, after its owner is gone, and must not
    // reach the callback.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

// A long job ends when asked: cancel() asks the running job only; from
// PoweringOff on, every job of every worker is asked, so none holds up the
// power-off. The jobs here run until asked (a test that hangs is a failure).
TEST(BackgroundWork, CancelAsksTheRunningJobAndPowerOffAsksEveryJob)
{
    BackgroundWork work;
    std::atomic<bool> started { false };
    const auto untilCancelled = [&] {
        started = true;
        while (!work.cancelled())
            QThread::yieldCurrentThread();
        return true;
    };
    std::vector<bool> cancelledAtStart;
    work.run(untilCancelled, [](bool) {});
    // Queued behind the long job, this job records whether cancelled() is already set when it
    // starts. cancel() must leave it false.
    work.run([&] { return work.cancelled(); }, [&](bool c) { cancelledAtStart.push_back(c); });
    while (!started)
        QThread::yieldCurrentThread();
    work.cancel();
    work.waitForIdle();
    EXPECT_EQ(cancelledAtStart, std::vector<bool> { false }) << "the next job starts afresh";

    started = false;
    work.run(untilCancelled, [](bool) {});
    while (!started)
        QThread::yieldCurrentThread();
    // From here on, the running job is asked to stop, and the job queued after it starts already
    // cancelled, which the second expected entry, true, shows.
    emit _AppState.signalAppState(AppState::PoweringOff);
    work.run([&] { return work.cancelled(); }, [&](bool c) { cancelledAtStart.push_back(c); });
    work.waitForIdle();
    EXPECT_EQ(cancelledAtStart, (std::vector<bool> { false, true }));
}

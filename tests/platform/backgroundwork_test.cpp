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
    std::atomic<bool> offThisThread { true };
    QThread *gui = QThread::currentThread();
    for (int i = 0; i < 5; ++i)
        work.run(
            [&, i] {
                offThisThread = offThisThread && QThread::currentThread() != gui;
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(i);
                return i * 10;
            },
            [&](int result) {
                EXPECT_EQ(QThread::currentThread(), gui);
                delivered.push_back(result);
            });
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
        work.run([&] { return ran = true; }, [&](bool) { delivered = true; });
        while (!ran)
            QThread::yieldCurrentThread(); // its result is on its way to the queue
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

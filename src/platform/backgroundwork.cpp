#include "backgroundwork.h"

#include "app/appstate.h"

#include <QCoreApplication>
#include <QEvent>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

BackgroundWork::BackgroundWork(QObject *parent)
    : QObject(parent)
{
    connect(&_AppState, &AppState::signalAppState, this, [this](AppState::RunState state) {
        if (state != AppState::PoweringOff)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_poweringOff = true;
        cancel();
    });
}

BackgroundWork::~BackgroundWork()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
        cancel();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWork::post(std::function<void()> job, std::function<void()> done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back({ std::move(job), std::move(done) });
        ++m_unfinished;
        if (!m_thread.joinable())
            m_thread = std::thread(&BackgroundWork::loop, this);
    }
    m_wake.notify_one();
}

void BackgroundWork::loop()
{
    // Slow work may wait; the GUI thread (keys, frames) may not.
    const pid_t tid = pid_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, id_t(tid), getpriority(PRIO_PROCESS, id_t(tid)) + niceness);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping)
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        if (!m_poweringOff)
            m_cancelled.store(false, std::memory_order_relaxed);
        lock.unlock();
        task.job();
        lock.lock();
        m_running = false;
        // Delivered through this object's event queue: a result whose
        // receiver is gone is dropped with it. Taking the mutex there orders
        // the job's writes before the delivery for every reader (also for a
        // thread checker that does not see into Qt's queue).
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(task.done)] {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    --m_unfinished;
                }
                done();
            },
            Qt::QueuedConnection);
        m_idle.notify_all();
    }
}

void BackgroundWork::report(std::function<void()> update)
{
    QMetaObject::invokeMethod(this, std::move(update), Qt::QueuedConnection);
}

bool BackgroundWork::isBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unfinished > 0;
}

void BackgroundWork::waitForIdle()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_tasks.empty() && !m_running; });
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

// One worker thread that runs slow jobs (reading a card, importing files) in
// the order given, at a lower priority, so that the GUI thread never waits
// for them. Each job's
// result comes back through its done function, called on the thread this
// object lives in; jobs still waiting when the object is destroyed are
// dropped, the running one is finished first.
//
// A job that may run long checks cancelled() as it goes and returns early:
// cancel() asks that of the job running now, and from PoweringOff on every
// job is cancelled, so that no worker holds the power-off up.
class BackgroundWork : public QObject
{
    Q_OBJECT
public:
    // The worker runs this much nicer than the thread that made it.
    static constexpr int niceness = 10;

    explicit BackgroundWork(QObject *parent = nullptr);
    ~BackgroundWork() override;
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // job() runs on the worker; done(result) later on this object's thread.
    template<typename Job, typename Done> void run(Job job, Done done)
    {
        using Result = std::invoke_result_t<Job>;
        auto result = std::make_shared<Result>();
        post([job = std::move(job), result]() mutable { *result = job(); },
             [done = std::move(done), result]() mutable { done(*result); });
    }

    // From a job: runs update on this object's thread (progress).
    void report(std::function<void()> update);

    // Asks the running job to end early; the next one starts afresh.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    // From a job: whether it should end now.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    const std::atomic<bool> *cancelFlag() const { return &m_cancelled; }

    // Whether a job is waiting, running or has its result still to deliver.
    bool isBusy() const;
    // Blocks until every job ran, then delivers their results (tests,
    // benchmarks).
    void waitForIdle();

private:
    struct Task
    {
        std::function<void()> job;
        std::function<void()> done;
    };
    void post(std::function<void()> job, std::function<void()> done);
    void loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    int m_unfinished = 0; // posted and not yet delivered
    bool m_running = false; // a job is running
    bool m_stopping = false;
    bool m_poweringOff = false;
    std::atomic<bool> m_cancelled { false };
    std::thread m_thread;
};

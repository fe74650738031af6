// The pool that runs the servers' handlers: a task runs on a worker while its caller waits,
// tasks never wait for one another, a worker serves task after task, and idle workers end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "service/worker_pool.h"

namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, RunsTheTaskOnAWorkerAndReturnsWithItsOutcome)
{
    svc::WorkerPool pool;
    std::thread::id ranOn;
    bool finished = false;
    pool.Run([&] {
        std::this_thread::sleep_for(20ms);  // the caller must not return before this ends
        ranOn = std::this_thread::get_id();
        finished = true;
    });
    EXPECT_TRUE(finished);
    EXPECT_NE(std::this_thread::get_id(), ranOn);
    EXPECT_THROW(pool.Run([] { throw std::runtime_error("broken request"); }), std::runtime_error);
    // The worker that threw serves the next task.
    int value = 0;
    pool.Run([&] { value = 7; });
    EXPECT_EQ(7, value);
}

TEST(WorkerPool, TasksNeverWaitForOneAnother)
{
    // Every task waits until all have started: a pool that made any of them wait for another to
    // end would leave them all waiting out the limit.
    constexpr int kTasks = 24;
    svc::WorkerPool pool;
    std::mutex lock;
    std::condition_variable started;
    int running = 0;
    std::atomic<int> sawAll{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kTasks; ++i)
        callers.emplace_back([&] {
            pool.Run([&] {
                std::unique_lock hold(lock);
                ++running;
                started.notify_all();
                if (started.wait_for(hold, 20s, [&] { return running == kTasks; })) ++sawAll;
            });
        });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(kTasks, sawAll.load());
    EXPECT_EQ(kTasks, pool.Workers());
}

TEST(WorkerPool, OneWorkerServesTaskAfterTask)
{
    svc::WorkerPool pool;
    std::set<std::thread::id> workers;
    for (int i = 0; i < 50; ++i) pool.Run([&] { workers.insert(std::this_thread::get_id()); });
    EXPECT_EQ(1u, workers.size());
    EXPECT_EQ(1, pool.Workers());
}

TEST(WorkerPool, WorkersIdleLongerThanTheLimitEndAndNewOnesComeWhenNeeded)
{
    svc::WorkerPool pool(30ms);
    std::vector<std::thread> callers;
    std::atomic<int> inside{0}, counted{0}, fewestWorkers{99};
    const auto waitFor = [](std::atomic<int>& count) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (count < 3 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    };
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([&] {
            pool.Run([&] {
                ++inside;
                waitFor(inside);
                // Counted while all three are busy, when no worker can end.
                int workers = pool.Workers(), fewest = fewestWorkers;
                while (workers < fewest && !fewestWorkers.compare_exchange_weak(fewest, workers)) {}
                ++counted;
                waitFor(counted);
            });
        });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(3, fewestWorkers.load());
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (pool.Workers() > 0 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(0, pool.Workers());
    bool ran = false;
    pool.Run([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace

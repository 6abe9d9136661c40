#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

// The background thread of a simulated SDK: runs posted jobs on its own thread once their delay
// (wall-clock time) has passed, the way a real SDK answers from its network thread. The thread
// starts with the first job. Destroying the worker drops the jobs that have not started and
// joins the thread, so no SDK callback outlives the SDK (and the engine that owns it).
class SdkWorker {
  public:
    using Clock = std::chrono::steady_clock;

    SdkWorker() = default;
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;
    ~SdkWorker();

    // Any thread. Jobs with the same due time run in the order they were posted.
    void Post(Clock::duration delay, std::function<void()> job);
    // Blocks until every job posted so far has run. For tests and the headless driver, which
    // must not race the SDK's answers.
    void WaitUntilIdle();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;  // new job or stop (worker side)
    std::condition_variable idle_;  // a job finished (WaitUntilIdle side)
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    bool running_ = false;  // a job is executing outside the lock
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class SdkClock;

// The background thread of a simulated SDK: runs posted jobs on its own thread once their delay
// has passed on the engine's real-time clock (SdkClock), the way a real SDK answers from its
// network thread. The thread starts with the first job. Destroying the worker drops the jobs
// that have not started and joins the thread, so no SDK callback outlives the SDK (and the
// engine that owns it).
class SdkWorker {
  public:
    SdkWorker() = default;
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;
    ~SdkWorker();

    // Main thread. The job runs `delaySeconds` of engine real time from now; jobs with the same
    // due time run in the order they were posted. Outside a headless run a job without delay is
    // free to run at once; otherwise the clock's once-a-frame tick releases it.
    void Post(float delaySeconds, std::function<void()> job);
    // Main thread. Blocks until every job that is due by the engine's clock has run. For tests
    // and the headless driver, which must not race the SDK's answers.
    void WaitUntilIdle();

  private:
    friend class SdkClock;
    // Main thread (the clock): jobs due by `nowSeconds` may run.
    void Release(double nowSeconds);
    // Main thread (the clock): blocks until the released jobs have run.
    void WaitForReleased();
    void ReleaseLocked(double nowSeconds);  // under mutex_
    void Run();

    SdkClock* clock_ = nullptr;  // main thread; set by the first Post
    std::mutex mutex_;
    std::condition_variable wake_;  // job released or stop (worker side)
    std::condition_variable idle_;  // a job finished (waiting side)
    // Waiting for their due time (engine real seconds), then handed to the thread in due order.
    // Only released jobs run, so a job posted after this frame's release waits for the next.
    std::multimap<double, std::function<void()>> pending_;
    std::deque<std::function<void()>> released_;
    bool running_ = false;  // a job is executing outside the lock
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform

#include "platform/sdk/sdk_worker.h"

namespace platform {

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SdkWorker::Post(Clock::duration delay, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        jobs_.emplace(Clock::now() + delay, std::move(job));
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void SdkWorker::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && !running_); });
}

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = jobs_.begin();
        // A copy: the wait reads the deadline again after waking, when the job may be gone.
        const Clock::time_point due = first->first;
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> job = std::move(first->second);
        jobs_.erase(first);
        running_ = true;
        lock.unlock();
        job();
        job = nullptr;  // captured state is released on this thread, before idle is reported
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace platform

#include "platform/sdk/sdk_worker.h"

#include <algorithm>
#include <cmath>

#include "platform/sdk/sdk_clock.h"

namespace platform {

namespace {

// Allowance for float frame times adding up, as the engine's own waits allow: an answer due
// after 0.25 s comes with the frame that reaches 0.25 s.
constexpr double kDueEpsilon = 1e-5;

}  // namespace

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pending_.clear();
        released_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (clock_)
        clock_->Detach(*this);
}

void SdkWorker::Post(float delaySeconds, std::function<void()> job) {
    SdkClock& clock = SdkClock::Current();
    clock_ = &clock;
    clock.Attach(*this);  // also makes the clock's pump again if something destroyed it
    const double now = clock.now();
    const double delay = std::isfinite(delaySeconds) ? std::max(0.0f, delaySeconds) : 0.0;
    const bool atOnce = delay == 0.0 && !clock.inStep();
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        pending_.emplace(now + delay, std::move(job));
        if (atOnce)
            ReleaseLocked(now);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    if (atOnce)
        wake_.notify_all();
}

void SdkWorker::Release(double nowSeconds) {
    bool any = false;
    {
        std::lock_guard lock(mutex_);
        const std::size_t before = released_.size();
        ReleaseLocked(nowSeconds);
        any = released_.size() != before;
    }
    if (any)
        wake_.notify_all();
}

void SdkWorker::ReleaseLocked(double nowSeconds) {
    auto end = pending_.upper_bound(nowSeconds + kDueEpsilon);
    for (auto it = pending_.begin(); it != end; ++it)
        released_.push_back(std::move(it->second));
    pending_.erase(pending_.begin(), end);
}

void SdkWorker::WaitForReleased() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (released_.empty() && !running_); });
}

void SdkWorker::WaitUntilIdle() {
    if (clock_)
        Release(clock_->now());
    WaitForReleased();
}

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (released_.empty()) {
            wake_.wait(lock);
            continue;
        }
        std::function<void()> job = std::move(released_.front());
        released_.pop_front();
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

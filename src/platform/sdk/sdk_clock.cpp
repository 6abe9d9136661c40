#include "platform/sdk/sdk_clock.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/service_registry.h"
#include "platform/sdk/sdk_worker.h"

namespace platform {

// The per-frame tick of the SDK clock, on a persistent object so that scene loads keep it.
class SdkClockPump : public Behaviour {
  public:
    explicit SdkClockPump(SdkClock* clock) : clock_(clock) {}
    void Update() override {
        if (clock_)
            clock_->Tick();
    }
    void OnDestroy() override {
        if (clock_ && clock_->pump_ == this)
            clock_->pump_ = nullptr;
    }
    SdkClock* clock_;
};

SdkClock& SdkClock::Current() {
    return Service<SdkClock>();
}

SdkClock::~SdkClock() {
    // Scenes unload before services, so the pump is normally gone already; workers that outlive
    // the clock (older services) just stop asking it.
    if (auto* pump = dynamic_cast<SdkClockPump*>(pump_))
        pump->clock_ = nullptr;
    for (SdkWorker* worker : workers_)
        worker->clock_ = nullptr;
}

double SdkClock::now() const {
    return Runtime::Current().time().realtimeSinceStartup;
}

bool SdkClock::inStep() const {
    return Runtime::Current().config().headless;
}

void SdkClock::Attach(SdkWorker& worker) {
    if (std::find(workers_.begin(), workers_.end(), &worker) == workers_.end())
        workers_.push_back(&worker);
    EnsurePump();
}

void SdkClock::Detach(SdkWorker& worker) {
    std::erase(workers_, &worker);
}

void SdkClock::Tick() {
    const double seconds = now();
    // A copy, in case a release attaches or detaches a worker; kept between frames so that a
    // steady frame allocates nothing.
    ticking_.assign(workers_.begin(), workers_.end());
    for (SdkWorker* worker : ticking_)
        worker->Release(seconds);
    if (inStep()) {
        for (SdkWorker* worker : ticking_)
            worker->WaitForReleased();
    }
}

void SdkClock::EnsurePump() {
    if (pump_)
        return;
    GameObject* holder = GameObject::Create("SdkClock");
    pump_ = holder->AddComponent<SdkClockPump>(this);
    GameObject::DontDestroyOnLoad(holder);
}

}  // namespace platform

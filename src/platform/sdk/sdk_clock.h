#pragma once

#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

class Component;
class SdkWorker;

// The clock the simulated SDKs wait on: the engine's real time (realtimeSinceStartup), which in
// a window follows the wall clock and in a headless run moves by the fixed frame time, so an
// SDK answers after the same number of frames however fast or loaded the machine is. A small
// behaviour on a persistent object ("SdkClock") ticks it once a frame. Main thread.
class SdkClock : public EngineService {
  public:
    static SdkClock& Current();
    SdkClock() = default;
    ~SdkClock() override;
    SdkClock(const SdkClock&) = delete;
    SdkClock& operator=(const SdkClock&) = delete;

    // Engine real seconds since start.
    double now() const;
    // Headless runs: answers are delivered in step with the frames (see Tick).
    bool inStep() const;

    // A worker's jobs are released by this clock from its first job on (the pump is made then).
    void Attach(SdkWorker& worker);
    void Detach(SdkWorker& worker);
    // Lets every worker run the jobs that are due by now. In a headless run it also waits for
    // them, so each answer lands at the same point of the same frame in every run.
    void Tick();

  private:
    friend class SdkClockPump;
    void EnsurePump();

    std::vector<SdkWorker*> workers_;
    std::vector<SdkWorker*> ticking_;
    Component* pump_ = nullptr;
};

}  // namespace platform

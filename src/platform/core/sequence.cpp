/*
 * Builds the awaitables for timed sequences and parks the chosen wait in the coroutine's promise
 * when it suspends. The time factories store a plain duration; the clock is read only at the
 * co_await.
 */
#include "platform/core/sequence.h"

#include "platform/core/runtime.h"

namespace platform {

void SequenceAwaiter::await_suspend(Sequence::Handle h) {
    TimeState& time = Runtime::Current().time();
    wait.startFrame = time.frameCount;
    // Turns the duration into a deadline: WaitGame(1.5f) awaited at game time 10 gives 11.5.
    if (wait.kind == SequenceWait::Kind::GameTime)
        wait.untilSeconds += time.time;
    if (wait.kind == SequenceWait::Kind::RealTime)
        wait.untilSeconds += time.realtimeSinceStartup;
    h.promise().wait = std::move(wait);
}

SequenceAwaiter WaitGame(float seconds) {
    return {SequenceWait{SequenceWait::Kind::GameTime, seconds, {}, 0}};
}

SequenceAwaiter WaitReal(float seconds) {
    return {SequenceWait{SequenceWait::Kind::RealTime, seconds, {}, 0}};
}

SequenceAwaiter WaitUntil(std::function<bool()> predicate) {
    return {SequenceWait{SequenceWait::Kind::Until, 0.0, std::move(predicate), 0}};
}

SequenceAwaiter NextFrame() {
    return {SequenceWait{SequenceWait::Kind::NextFrame, 0.0, {}, 0}};
}

}  // namespace platform

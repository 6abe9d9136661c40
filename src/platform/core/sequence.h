#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// What a suspended sequence waits for. Checked by the engine once per frame, after Update.
struct SequenceWait {
    enum class Kind { None, GameTime, RealTime, Until, NextFrame };
    Kind kind = Kind::None;
    double untilSeconds = 0.0;  // game or real clock value, by kind
    std::function<bool()> predicate;
    long long startFrame = 0;
};

// A timed sequence: a C++20 coroutine owned by a Behaviour and resumed by the frame loop.
//   Sequence Foo() { co_await WaitGame(1.5f); ...; co_await WaitReal(0.25f); }
//   StartSequence(Foo());
// The first step runs inside StartSequence, up to the first wait.
class Sequence {
  public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code throws nothing; an escaping exception is a broken contract.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_)
            handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

// Base of the awaitables: stores the wait in the promise and suspends.
struct SequenceAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (stands still while the time scale is 0).
SequenceAwaiter WaitGame(float seconds);
// Waits `seconds` of real time (goes on while the game is paused).
SequenceAwaiter WaitReal(float seconds);
// Resumes in the first frame in which the predicate holds.
SequenceAwaiter WaitUntil(std::function<bool()> predicate);
// Resumes in the next frame.
SequenceAwaiter NextFrame();

}  // namespace platform

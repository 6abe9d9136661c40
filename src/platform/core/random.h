#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The engine's one generator, seeded from EngineConfig so that runs repeat.
class RandomState {
  public:
    explicit RandomState(std::uint64_t seed) : generator_(seed) {}
    std::mt19937_64& generator() { return generator_; }
    void Seed(std::uint64_t seed) { generator_.seed(seed); }

  private:
    std::mt19937_64 generator_;
};

class Random {
  public:
    // min inclusive, max exclusive; min when the range is empty.
    static int Range(int min, int max);
    // Both ends inclusive.
    static float Range(float min, float max);
};

}  // namespace platform

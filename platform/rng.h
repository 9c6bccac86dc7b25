#pragma once
// The game's random numbers: our own generator (xoshiro128**, seeded through splitmix64), so the
// same seed gives the same game on every platform and compiler.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Random
{
public:
    explicit Random(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t Next();
    // Unbiased; min when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Both ends can come out; min when max <= min.
    float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    float Value();

    // Fisher-Yates, drawing through Range so a seed fixes the order.
    template <typename T> void Shuffle(std::vector<T>& items)
    {
        for (size_t i = items.size(); i > 1; --i)
        {
            size_t j = static_cast<size_t>(Range(0, static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    std::array<uint32_t, 4> _state{};
};

Random& Rng();

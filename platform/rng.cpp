#include "platform/rng.h"

#include <bit>

namespace
{
uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(uint64_t seed)
{
    // splitmix64 is a bijection of its counter, so two successive outputs are never both zero and
    // the state never is the all-zero one xoshiro cannot leave.
    uint64_t a = SplitMix64(seed);
    uint64_t b = SplitMix64(seed);
    _state = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
              static_cast<uint32_t>(b >> 32)};
}

uint32_t Random::Next()
{
    uint32_t result = std::rotl(_state[1] * 5, 7) * 9;
    uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = std::rotl(_state[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Lemire's multiply-and-reject: exact, and usually one draw.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    if (static_cast<uint32_t>(m) < span)
    {
        uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold)
            m = static_cast<uint64_t>(Next()) * span;
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    if (!(maxInclusive > minInclusive))
        return minInclusive;
    // The product of two floats is exact in double, so a fused multiply-add on some targets cannot
    // change the result; the final rounding can overshoot the top by an ulp, hence the cap.
    double value = minInclusive + static_cast<double>(maxInclusive - minInclusive) * Value();
    float result = static_cast<float>(value);
    return result > maxInclusive ? maxInclusive : result;
}

float Random::Value()
{
    // 24 bits fill a float's mantissa exactly; dividing by the largest gives 1 itself.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

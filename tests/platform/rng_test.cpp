/*
 * Checks that Random repeats its sequence for a given seed, keeps to the bounds of its ranges,
 * spreads evenly over a huge span and shuffles without losing items. The generators have fixed
 * seeds, so even the statistical checks give the same result on each run.
 */
#include "platform/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <set>

namespace
{
// Takes the generator by reference and moves it on, so a second call continues the sequence
// instead of repeating it.
std::vector<uint32_t> Draws(Random& random, int count)
{
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Next());
    return values;
}
} // namespace

TEST(RandomTest, SameSeedGivesTheSameSequence)
{
    Random a(42), b(42), other(43);
    std::vector<uint32_t> first = Draws(a, 1000);
    EXPECT_EQ(first, Draws(b, 1000));
    EXPECT_NE(first, Draws(other, 1000));
    // Reseeding after 1000 draws must drop all progress and start over.
    a.Seed(42);
    EXPECT_EQ(first, Draws(a, 1000));
}

// Pinned values: replays and seeded tests depend on the generator never changing.
TEST(RandomTest, SequenceIsPinned)
{
    Random random(12345);
    EXPECT_EQ(Draws(random, 4), (std::vector<uint32_t>{2314518269u, 2498321016u, 2055377852u, 4042509560u}));
    random.Seed(7);
    // Pins how a draw is mapped into a range as well, which could change while Next stays the
    // same.
    std::vector<int> ranges;
    for (int i = 0; i < 10; ++i)
        ranges.push_back(random.Range(0, 10));
    EXPECT_EQ(ranges, (std::vector<int>{4, 3, 6, 8, 4, 2, 7, 0, 1, 3}));
}

TEST(RandomTest, IntRangeStaysInBoundsWithMaxExcluded)
{
    struct Case
    {
        int min, max;
    };
    // The cases cover a single value, a negative start, a span of 2^32 - 1 that no int can hold,
    // and the top end, where INT_MAX - 2 and INT_MAX - 1 are the two results allowed.
    for (Case c : {Case{0, 1}, Case{-3, 4}, Case{0, 3}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 2, INT_MAX}})
    {
        Random random(1);
        std::set<int> seen;
        for (int i = 0; i < 10000; ++i)
        {
            int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            seen.insert(value);
        }
        // Widened first because INT_MAX - INT_MIN overflows an int. Passing this test also keeps
        // the plain int subtraction below within range.
        if (static_cast<int64_t>(c.max) - c.min <= 7)
        {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << "every value comes up";
        }
    }
}

// An empty or reversed range is not an error: the first argument comes back.
TEST(RandomTest, EmptyIntRangeGivesMin)
{
    Random random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
}

// A span of 3 * 2^30: taking a 32-bit draw modulo it would put half the results in the lowest third.
TEST(RandomTest, IntRangeIsUnbiasedOverAHugeSpan)
{
    Random random(99);
    // The sum is done in 64 bits since 3 * 2^30 exceeds INT_MAX; max ends up as 2^30 and the
    // lowest third ends at -2^30.
    const int min = INT_MIN, max = static_cast<int>(INT_MIN + 3 * (int64_t{1} << 30));
    const int lowThirdEnd = INT_MIN + (1 << 30);
    int low = 0, draws = 30000;
    for (int i = 0; i < draws; ++i)
        low += random.Range(min, max) < lowThirdEnd;
    // The standard deviation over 30000 draws is about 0.003, so 0.02 leaves ample room for chance
    // yet is far from the 0.5 of a biased mapping.
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3, 0.02);
}

TEST(RandomTest, FloatsStayInBoundsWithBothEndsIncluded)
{
    Random random(5);
    for (int i = 0; i < 10000; ++i)
    {
        float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        float ranged = random.Range(-2.5f, 7.25f);
        ASSERT_GE(ranged, -2.5f);
        ASSERT_LE(ranged, 7.25f);
    }
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    // Reversed float bounds follow the int rule and give the first argument.
    EXPECT_EQ(random.Range(3.0f, 1.0f), 3.0f);
}

TEST(RandomTest, ShuffleIsASeededPermutation)
{
    std::vector<int> items(50);
    std::iota(items.begin(), items.end(), 0);
    std::vector<int> a = items, b = items;
    Random first(8), second(8);
    first.Shuffle(a);
    second.Shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, items);
    // Sorting back to 0..49 proves that nothing was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, items);

    std::vector<int> empty, one{7};
    // Lengths 0 and 1 leave nothing to swap and must pass through unchanged.
    first.Shuffle(empty);
    first.Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

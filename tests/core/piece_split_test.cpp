// The two piece splits: scripted draws for the exact hand-outs, and many seeds for what must hold
// whatever the draws (totals, at least one piece each, top-level families and empty grades).

#include "core/piece_split.h"

#include "platform/rng.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using G = UnitGrades;

// Hands out the scripted draws, checking each lies in the range asked for.
PieceRandom Scripted(std::deque<int>& draws)
{
    // The deque is captured by reference, so the caller can see afterwards whether draws are left
    // over; it must outlive the returned function.
    return [&draws](int min, int maxExclusive)
    {
        EXPECT_FALSE(draws.empty()) << "a draw more than scripted, in [" << min << ", " << maxExclusive
                                    << ")";
        // front() on an empty deque is undefined, so the failure is recorded above and the split
        // goes on with the lowest value it may get.
        if (draws.empty())
            return min;
        const int value = draws.front();
        draws.pop_front();
        EXPECT_GE(value, min);
        EXPECT_LT(value, maxExclusive);
        return value;
    };
}

// Holds a reference to the generator, so successive draws advance the caller's one, which must
// outlive the split.
PieceRandom Seeded(Random& random)
{
    return [&random](int min, int maxExclusive) { return random.Range(min, maxExclusive); };
}

int Total(const PieceSplit& split)
{
    return std::accumulate(split.pieces.begin(), split.pieces.end(), 0);
}

// Pieces are listed by the family's place in the pool, not by its place in the drawn order.
struct ScriptedCase
{
    const char* what;
    PieceSplitKind kind;
    std::vector<PieceCandidate> pool;
    PiecesByGrade amounts;
    std::deque<int> draws; // the order's first, then the split's
    // One draw per family, each an index among the families not yet placed: 2, 0, 0 over three
    // families takes family 2, then 0, then 1.
    std::vector<std::size_t> order;
    std::vector<int> pieces;
};

TEST(PieceSplit, ScriptedDrawsGiveTheExpectedHandOut)
{
    const std::vector<PieceCandidate> threeG = {{G::G, 1}, {G::G, 1}, {G::G, 1}};
    // In the fair-share case 12 pieces over 3 families allow 4 each. Draws 1, 4 give family 1 four
    // pieces; of the remaining 0 and 2, draws 0, 2 give family 0 two; draws 0, 4 give family 2
    // four. Two pieces are left, and their draws index the families in the order served, 1, 0, 2:
    // index 0 is family 1 and index 2 is family 2, hence 2, 5, 5. In the last case one order
    // serves the three grades, and the single P piece needs no draw.
    const ScriptedCase cases[] = {
        {"sequential: 6, 2 and 1 drawn, the last piece back to the first",
         PieceSplitKind::Sequential,
         threeG,
         {10, 0, 0},
         {0, 0, 0, 6, 2, 1},
         {0, 1, 2},
         {7, 2, 1}},
        {"sequential: one piece left goes to the next family without a draw",
         PieceSplitKind::Sequential,
         threeG,
         {5, 0, 0},
         {2, 0, 0, 4},
         {2, 0, 1},
         {1, 0, 4}},
        {"sequential: the remainder goes round from the first",
         PieceSplitKind::Sequential,
         {{G::G, 1}, {G::G, 1}},
         {9, 0, 0},
         {0, 0, 1, 1},
         {0, 1},
         {1 + 4, 1 + 3}},
        {"share: each at most its fair share, the rest to random families served",
         PieceSplitKind::Share,
         threeG,
         {12, 0, 0},
         {0, 0, 0, /*family, pieces*/ 1, 4, 0, 2, 0, 4, /*the rest*/ 0, 2},
         {0, 1, 2},
         {2, 4 + 1, 4 + 1}},
        {"share: fewer pieces than families, one each while they last",
         PieceSplitKind::Share,
         threeG,
         {2, 0, 0},
         {0, 0, 0, 0, 1, 1, 1},
         {0, 1, 2},
         {1, 0, 1}},
        {"the grades in turn over one order",
         PieceSplitKind::Sequential,
         {{G::B, 3}, {G::G, 1}, {G::P, 5}},
         {2, 3, 1},
         {1, 0, 0, /*G*/ 1, /*B*/ 2},
         {1, 0, 2},
         {2 + 1, 1 + 1, 1}},
    };
    for (const ScriptedCase& c : cases)
    {
        // A copy, because the table is const and the script is used up as it is read.
        std::deque<int> draws = c.draws;
        PieceSplit split = SplitPieces(c.kind, c.pool, c.amounts, Scripted(draws));
        EXPECT_EQ(split.order, c.order) << c.what;
        EXPECT_EQ(split.pieces, c.pieces) << c.what;
        // Too few draws fail inside Scripted and too many fail here, so the number of draws is
        // fixed as well as their use.
        EXPECT_TRUE(draws.empty()) << c.what << ": draws left over";
    }
}

struct PropertyCase
{
    const char* what;
    std::vector<PieceCandidate> pool;
    PiecesByGrade amounts;
    // Can be less than the amounts add up to: 6, 4 and 3 with no grade-P family hand out 10, not
    // 13.
    int handedOut;            // the total the families get
    // Not checked for the sequential split, where an early family may take so much that a later
    // one ends with 0.
    std::vector<bool> served; // each family gets at least 1 in the share split
};

TEST(PieceSplit, WhateverTheDrawsTotalsAndSkipsHold)
{
    const PropertyCase cases[] = {
        {"24 grade-G pieces over 3 families",
         {{G::G, 1}, {G::G, 2}, {G::G, 5}},
         {24, 0, 0},
         24,
         {true, true, true}},
        {"one family: it gets everything", {{G::B, 3}}, {0, 7, 0}, 7, {true}},
        {"a family at level 14 gets nothing, the others all",
         {{G::G, 14}, {G::G, 1}, {G::G, 13}},
         {9, 0, 0},
         9,
         {false, true, true}},
        {"every family at level 14: the grade is not given",
         {{G::G, 14}, {G::B, 14}},
         {5, 5, 0},
         0,
         {false, false}},
        {"a grade with no family is not given; the others are",
         {{G::G, 1}, {G::B, 3}, {G::G, 4}},
         {6, 4, 3},
         10,
         {true, true, true}},
        {"no pieces, nothing given", {{G::G, 1}, {G::P, 5}}, {0, 0, 0}, 0, {false, false}},
        {"an empty pool", {}, {3, 3, 3}, 0, {}},
    };
    // Two kinds, seven cases and 200 seeds make 2800 splits; the message names the seed, so a
    // failing one can be run alone.
    for (const PieceSplitKind kind : {PieceSplitKind::Share, PieceSplitKind::Sequential})
        for (const PropertyCase& c : cases)
            for (uint64_t seed = 1; seed <= 200; ++seed)
            {
                Random random(seed);
                PieceSplit split = SplitPieces(kind, c.pool, c.amounts, Seeded(random));
                const std::string what = std::string(c.what) + " (" +
                                         (kind == PieceSplitKind::Share ? "share" : "sequential") +
                                         ", seed " + std::to_string(seed) + ")";
                // Asserted rather than expected, since the checks below index pieces by the pool's
                // positions.
                ASSERT_EQ(split.pieces.size(), c.pool.size()) << what;
                // Sorted, an order without repeats reads 0, 1, 2 and so on: 2, 0, 1 passes, while
                // 0, 0, 1 fails at index 1.
                std::vector<std::size_t> sorted = split.order;
                std::sort(sorted.begin(), sorted.end());
                for (std::size_t i = 0; i < sorted.size(); ++i)
                    ASSERT_EQ(sorted[i], i) << what << ": the order holds each family once";
                EXPECT_EQ(Total(split), c.handedOut) << what;
                for (std::size_t i = 0; i < c.pool.size(); ++i)
                {
                    // Level 14 shuts a family out whatever its grade's amount; level 13 still
                    // takes part, as the third case has it.
                    if (c.pool[i].level >= 14)
                    {
                        EXPECT_EQ(split.pieces[i], 0) << what << ": family " << i;
                    }
                    if (kind == PieceSplitKind::Share && c.served[i])
                    {
                        EXPECT_GE(split.pieces[i], 1) << what << ": family " << i;
                    }
                    EXPECT_GE(split.pieces[i], 0) << what << ": family " << i;
                }
            }
}

TEST(PieceSplit, AnAmountOutOfRangeIsRefusedAndGivesNothing)
{
    const std::vector<PieceCandidate> pool = {{G::G, 1}, {G::B, 3}};
    // One bad amount refuses the whole call: in 5, -1, 0 the 5 is in range, yet the grade-G family
    // gets nothing.
    for (const PiecesByGrade amounts :
         {PiecesByGrade{5, -1, 0}, PiecesByGrade{-3, 0, 0}, PiecesByGrade{0, 0, 1'000'001}})
    {
        Random random(3);
        ExpectErrorLog refused;
        PieceSplit split = SplitPieces(PieceSplitKind::Sequential, pool, amounts, Seeded(random));
        // The result still has one entry per family, so it can be indexed after a refusal too.
        EXPECT_EQ(split.pieces, (std::vector<int>{0, 0}));
    }
}
} // namespace

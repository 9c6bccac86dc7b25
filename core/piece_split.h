#pragma once
// How a reward's unit pieces are spread over a pool of families. The store's chests use the share
// split; the idle reward, the wave rewards and the quests the sequential one. Both walk the pool in
// one random order, grade by grade (G, B, P); families at the top collection level get nothing, and
// a grade whose pool has no other family is not given.

#include "core/unit_kinds.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

// One family of a reward's pool.
struct PieceCandidate
{
    UnitGrades grade = UnitGrades::G;
    int level = 1; // the collection level
};

enum class PieceSplitKind
{
    Share,      // each candidate a random part of its fair share, the rest to those served
    Sequential, // each candidate a random part of what is left, the rest round from the first
};

struct PieceSplit
{
    std::vector<std::size_t> order; // the pool's indexes in the random order: pay out in it
    std::vector<int> pieces;        // by pool index
};

// Pieces by grade: [G, B, P].
using PiecesByGrade = std::array<int, 3>;
// The random source: a uniform whole number from min up to, not including, max (the game passes
// Rng().Range).
using PieceRandom = std::function<int(int minInclusive, int maxExclusive)>;

// A negative amount, or one above a million, is refused (logged): the split gives nothing then.
PieceSplit SplitPieces(PieceSplitKind kind, const std::vector<PieceCandidate>& pool, PiecesByGrade amounts,
                       const PieceRandom& random);

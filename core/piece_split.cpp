#include "core/piece_split.h"

#include "core/save_keys.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr UnitGrades kGrades[] = {UnitGrades::G, UnitGrades::B, UnitGrades::P};
// Far above any reward, and low enough that no draw's bounds overflow.
constexpr int kMostPieces = 1'000'000;

// Each family once, drawn one by one from those not drawn yet.
std::vector<std::size_t> RandomOrder(std::size_t count, const PieceRandom& random)
{
    std::vector<std::size_t> remaining(count), order;
    for (std::size_t i = 0; i < count; ++i)
        remaining[i] = i;
    while (!remaining.empty())
    {
        const auto at = static_cast<std::size_t>(random(0, static_cast<int>(remaining.size())));
        order.push_back(remaining[at]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return order;
}

// A uniform whole number from low to high, both included.
int Between(int low, int high, const PieceRandom& random)
{
    return random(low, high + 1);
}

void Share(const std::vector<std::size_t>& candidates, int f, std::vector<int>& pieces,
           const PieceRandom& random)
{
    std::vector<std::size_t> remaining = candidates, given;
    while (f > 0)
    {
        if (remaining.empty())
        {
            // Every candidate is served: the rest goes piece by piece to any of them.
            for (; f > 0; --f)
                pieces[given[static_cast<std::size_t>(random(0, static_cast<int>(given.size())))]] += 1;
            return;
        }
        const auto at = static_cast<std::size_t>(random(0, static_cast<int>(remaining.size())));
        // In single precision, as the shares always were.
        const int share =
            static_cast<int>(std::floor(static_cast<float>(f) / static_cast<float>(remaining.size())));
        const int d = Between(1, std::max(1, share), random);
        pieces[remaining[at]] += d;
        given.push_back(remaining[at]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        f -= d;
    }
}

void Sequential(const std::vector<std::size_t>& candidates, int f, std::vector<int>& pieces,
                const PieceRandom& random)
{
    for (std::size_t family : candidates)
    {
        if (f <= 1)
        {
            pieces[family] += f;
            return;
        }
        const int d = Between(1, f - 1, random);
        pieces[family] += d;
        f -= d;
    }
    // What the walk left goes round from the first, one piece each.
    const int n = static_cast<int>(candidates.size());
    for (int i = 0; i < n; ++i)
        pieces[candidates[static_cast<std::size_t>(i)]] += f / n + (i < f % n ? 1 : 0);
}
} // namespace

PieceSplit SplitPieces(PieceSplitKind kind, const std::vector<PieceCandidate>& pool, PiecesByGrade amounts,
                       const PieceRandom& random)
{
    PieceSplit split{RandomOrder(pool.size(), random), std::vector<int>(pool.size(), 0)};
    for (std::size_t g = 0; g < amounts.size(); ++g)
        if (amounts[g] < 0 || amounts[g] > kMostPieces)
        {
            Log::Error("piece split: " + std::to_string(amounts[g]) + " pieces of grade " + "GBP"[g] +
                       " refused (0 to " + std::to_string(kMostPieces) + "); the reward gives no pieces");
            return split;
        }
    for (std::size_t g = 0; g < amounts.size(); ++g)
    {
        std::vector<std::size_t> candidates;
        for (std::size_t index : split.order)
            if (pool[index].grade == kGrades[g] && pool[index].level < SaveKeys::LevelRange.max)
                candidates.push_back(index);
        if (candidates.empty() || amounts[g] == 0)
            continue;
        if (kind == PieceSplitKind::Share)
            Share(candidates, amounts[g], split.pieces, random);
        else
            Sequential(candidates, amounts[g], split.pieces, random);
    }
    return split;
}

/*
 * Pays the coins and unit pieces of a won wave, sums them over the battle and shows the sums at
 * its end. GetCoin and RewardUnitPiece credit the payment at once, add it to the sums in memory
 * and store these through SaveCumulativeData. ClearReward reads the sums back from the store
 * before it fills the panel. A continued battle needs LoadCumulativeData before its first payment,
 * since each save writes the sums in memory over the stored ones.
 */
#include "battle/clear_reward_manager.h"

#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "fight/dps.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/goods.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <string>

namespace
{
using json = nlohmann::ordered_json;

// The pieces of a won wave by its wave band: G and B for stages 1 to 10, then for 11 to 20.
struct PieceBand
{
    int lastWave;
    PiecesByGrade early, late;
};
// The rows must rise by lastWave, as the lookup takes the first row the wave fits. Wave 12 passes
// the row ending at 10 and stops at the one ending at 15: 5 G and 2 B in stage 3, 8 G and 3 B in
// stage 11.
constexpr PieceBand kPieceBands[] = {
    {10, {2, 0, 0}, {5, 0, 0}},  {15, {5, 2, 0}, {8, 3, 0}},   {20, {6, 2, 0}, {9, 3, 0}},
    {25, {9, 4, 0}, {12, 6, 0}}, {29, {10, 4, 0}, {13, 6, 0}}, {30, {15, 5, 0}, {18, 10, 0}},
};
constexpr int kFirstPaidWave = 6;
constexpr int kLastPaidStage = 20;
constexpr int kEarlyStages = 10;

void Unreadable(const std::string& what)
{
    Log::Warning("save key \"" + std::string(SaveKeys::CumulativeUnitPieces) + "\" " + what +
                 "; the result counts none of it");
}
} // namespace

ClearRewardManager::ClearRewardManager() : GameObject("ClearRewardManager")
{
    rewardUnitList = MakeFamilyTemplates(this);
}

ClearRewardManager::~ClearRewardManager() {}

PiecesByGrade ClearRewardManager::GetUnitPieceReward(int stage, int wave)
{
    if (stage < 1 || stage > kLastPaidStage || wave < kFirstPaidWave)
        return {};
    for (const PieceBand& band : kPieceBands)
        if (wave <= band.lastWave)
            return stage <= kEarlyStages ? band.early : band.late;
    return {};
}

void ClearRewardManager::GetCoin(int wave)
{
    EnforceState& enforce = EnforceManager::Instance();
    // Wave 7 with 30 bonus gold pays 7 × 50 + 30 = 380.
    const int coins = SaturatingAdd(wave * kCoinsPerWave, enforce.addGoldCount);
    Store& store = Prefs();
    AddToCounter(store, SaveKeys::GetCoinValue, coins);
    Wallet::AddCoins(coins);
    cumulativeCoin = SaturatingAdd(cumulativeCoin, coins);
    // The bonus is cleared on the shared state itself, after it went into the payment, so the next
    // wave cannot pay it again.
    enforce.addGoldCount = 0;
    SaveCumulativeData();
}

void ClearRewardManager::RewardUnitPiece(int stage, int wave)
{
    int total = 0;
    for (const PiecePayout& payout :
         SplitRewardPieces(PieceSplitKind::Sequential, rewardUnitList, GetUnitPieceReward(stage, wave)))
    {
        // A family's first payout creates its entry at 0; the reference then updates the map in
        // place.
        int& sum = CumulativeUnitPieces[payout.family->unitGroup];
        sum = SaturatingAdd(sum, payout.pieces);
        CreditPieces(*payout.family, payout.pieces);
        total = SaturatingAdd(total, payout.pieces);
    }
    AddToCounter(Prefs(), SaveKeys::GetPieceValue, total);
    SaveCumulativeData();
}

void ClearRewardManager::SaveCumulativeData()
{
    Store& store = Prefs();
    store.SetInt(CumulativeCoinKey, cumulativeCoin);
    json list = json::array();
    // One family of id 3 with 12 pieces is stored as {"list":[{"unitId":3,"pieceCount":12}]}.
    for (const auto& [family, pieces] : CumulativeUnitPieces)
        list.push_back({{"unitId", static_cast<int>(family)}, {"pieceCount", pieces}});
    store.SetString(CumulativeUnitPiecesKey, json{{"list", list}}.dump());
    store.Save();
}

void ClearRewardManager::LoadCumulativeData()
{
    const Store& store = Prefs();
    cumulativeCoin = ReadRangedInt(store, CumulativeCoinKey, 0, {0, INT_MAX});
    // Emptied before the early returns below, so a missing or unreadable list leaves no pieces
    // from an earlier state.
    CumulativeUnitPieces.clear();
    const std::string text = store.GetString(CumulativeUnitPiecesKey, "");
    if (text.empty())
        return;
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    const json stored = json::parse(text, nullptr, false);
    if (stored.is_discarded() || !stored.is_object() || !stored.contains("list") ||
        !stored["list"].is_array())
    {
        Unreadable("is no {\"list\":[...]}");
        return;
    }
    for (const json& record : stored["list"])
    {
        const bool whole = record.is_object() && record.contains("unitId") &&
                           record["unitId"].is_number_integer() && record.contains("pieceCount") &&
                           record["pieceCount"].is_number_integer();
        // A malformed record becomes -1, so the one range check rejects it together with negative
        // counts and those too large for an int. The id is read only after that check.
        const long long pieces = whole ? record["pieceCount"].get<long long>() : -1;
        if (pieces < 0 || pieces > INT_MAX)
        {
            Unreadable("holds the record " + record.dump());
            continue;
        }
        const long long id = record["unitId"].get<long long>();
        // Compared as a long long with the families of the pool, so a stored number that fits none
        // of them is never cast to a family.
        auto family =
            std::find_if(rewardUnitList.begin(), rewardUnitList.end(),
                         [id](const CharacterBase* f) { return static_cast<long long>(f->unitGroup) == id; });
        if (family == rewardUnitList.end())
        {
            Unreadable("names no family in " + record.dump());
            continue;
        }
        // Assigned and not added: of two records for one family the later one counts.
        CumulativeUnitPieces[(*family)->unitGroup] = static_cast<int>(pieces);
    }
}

void ClearRewardManager::ClearReward(int gameResult)
{
    const bool won = gameResult == 1;
    if (!_panel)
        _panel = MakeResultPanel(won);
    if (StageManager* stage = StageManager::Instance)
        _panel->waveText->text = "Stage " + std::to_string(stage->selectStage) + "  \u00b7  Wave " +
                                 std::to_string(stage->currentWave) + "/" + std::to_string(stage->MaxWave());
    if (SoundManager::Instance)
        SoundManager::Instance->ClearSoundEffect(won ? SoundManager::stageClearSound
                                                     : SoundManager::stageFailSound);
    LoadCumulativeData();
    if (!alreadyPrintPanel)
    {
        // A second call in the same scene must not put the same items into the grid again.
        alreadyPrintPanel = true;
        _panel->dps->UnitDps(_panel->totalDps, _panel->unitDpsGrid);
        ShowRewardItems();
    }
    if (_panel->continueBtn)
    {
        // Without this, each further call would add another listener to the same button.
        _panel->continueBtn->onClick.RemoveAllListeners();
        _panel->continueBtn->onClick.AddListener([this] { ResetCumulativeData(); });
    }
    OpenResultPanel(*_panel);
}

void ClearRewardManager::ShowRewardItems()
{
    std::vector<std::pair<CharacterBase*, int>> pieces;
    // Walks the pool and not the map, so the items appear in the pool's order.
    for (CharacterBase* family : rewardUnitList)
        if (auto it = CumulativeUnitPieces.find(family->unitGroup);
            it != CumulativeUnitPieces.end() && it->second > 0)
            pieces.emplace_back(family, it->second);
    // One place more than there are families, because the coins take the first. Two families need
    // three places, and family i stands at i + 1.
    const std::vector<Vec2> at = RewardItemPositions(static_cast<int>(pieces.size()) + 1);
    MakeGoodsItem("CoinItem", _panel->rewardGrid, at[0], kRewardItemWidth, GoodsPicture(GoodsKind::Coin),
                  std::nullopt, cumulativeCoin);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        CharacterBase& family = *pieces[i].first;
        MakeGoodsItem("PieceItem_" + std::string(UnitGroupName(family.unitGroup)), _panel->rewardGrid,
                      at[i + 1], kRewardItemWidth, family.GetSpriteForLevel(family.unitPieceLevel),
                      family.UnitGrade, pieces[i].second);
    }
}

void ClearRewardManager::ClearCumulativeData()
{
    alreadyPrintPanel = false;
    Store& store = Prefs();
    store.DeleteKey(CumulativeCoinKey);
    store.DeleteKey(CumulativeUnitPiecesKey);
    store.Save();
    cumulativeCoin = 0;
    CumulativeUnitPieces.clear();
}

void ClearRewardManager::ResetCumulativeData()
{
    ClearCumulativeData();
    GameManager::ReturnRobby();
}

const char* ClearRewardManager::PanelShown() const
{
    // A panel that was made but is hidden counts as none.
    if (!_panel || !_panel->root->ActiveSelf())
        return nullptr;
    return _panel->won ? "win" : "lose";
}

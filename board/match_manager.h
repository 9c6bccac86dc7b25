#pragma once
// Lines and crosses of like units (same family, same board level) merge into fewer units of a
// higher level; treasure pieces merge into boxes opened once the board settles.

#include "core/battle_hooks.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/signal.h"
#include "units/character_base.h"

#include <string>
#include <vector>

// The pooled look of a merge (ring, sparkles, tile glow) and of a removal (glow and sparkles).
class MergeEffect : public GameObject
{
public:
    MergeEffect();
    GameObject* mergeCircleEffect = nullptr;
    std::vector<GameObject*> sparkles; // eight
    GameObject* tileEffect = nullptr;

    void MergeAction();
    void ReturnAction();

private:
    // Each sparkle in turn for a random time in [shortest, longest] seconds.
    void PlaySparkles(float shortest, float longest);
    void Close();
};

class MatchManager : public GameObject, public SingleInstance<MatchManager>
{
public:
    MatchManager();
    ~MatchManager() override;

    // The battle around the board, and the treasure piece a merge leaves to be opened as a box
    // (connected by the battle scene).
    BattleHooks battle;
    Signal<CharacterBase*> onTreasureMerged;

    static constexpr int kEffectCount = 20;
    std::vector<MergeEffect*> mergeEffectList;

    // Tests the unit and, if it forms a match, merges at once. True when a merge was carried out.
    bool IsMatched(CharacterBase* swapCharacter);

    void Match3Case(std::vector<CharacterBase*> raw, int h, int v, Vec3 swapPosition);
    void Matches4Case(std::vector<CharacterBase*> raw, char direction);
    void Matches5Case(std::vector<CharacterBase*> raw, char direction, Vec3 swapPosition);
    void Matches3X3Case(std::vector<CharacterBase*> raw, Vec3 swapPosition);
    void Matches3X4Case(std::vector<CharacterBase*> raw, Vec3 swapPosition);
    void Matches3X5Case(std::vector<CharacterBase*> raw, Vec3 swapPosition);
    // One second later the centre of a five is tested again and a settle cycle starts.
    Routine Match3(CharacterBase* center);

    void ShowMergeEffect(GameObject* target);
    void ShowReturnEffect(GameObject* target);
    void ReturnObject(CharacterBase* unit);

private:
    // The merge of a line of five, sorted along the line (also the long arm of a cross).
    void MergeFive(const std::vector<CharacterBase*>& line, Vec3 swapPosition);
    // The first free effect, shown at the target; none when all are in use.
    MergeEffect* TakeEffect(GameObject* target);
};

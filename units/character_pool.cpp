/*
 * Keeps a fixed stock of unit copies and lends them to the board. The manager lists the deck's
 * families plus the treasure piece, Fill turns that list into hidden copies, and the two list
 * methods sort the copies by their active flag. That flag is the pool's record of use: showing a
 * unit takes it out of the free copies and hiding it gives it back. Build has to run before Fill,
 * which reads the list it makes.
 */
#include "units/character_pool.h"

#include "platform/render.h"
#include "platform/rng.h"
#include "platform/tween.h"
#include "units/families.h"
#include "units/selected_unit_holder.h"

namespace
{
// Both shares are rolled per hidden copy, not per draw: of 20 hidden family copies, 0.23 yields
// 4.6 on average.
constexpr float kTreasureShare = 0.08f;
constexpr float kFamilyShare = 0.23f;
constexpr float kReturnScale = 0.3f;
constexpr float kReturnSeconds = 0.3f;
} // namespace

CharacterManager::CharacterManager() : GameObject("CharacterManager") {}

CharacterManager::~CharacterManager() {}

void CharacterManager::Build()
{
    characterList = SelectedUnitHolder::Instance().selectedUnit;
    characterList.push_back(UnitGroups::None);
}

CharacterPool::CharacterPool(int poolSize_) : GameObject("CharacterPool"), poolSize(poolSize_) {}

CharacterPool::~CharacterPool() {}

void CharacterPool::Fill(const CharacterManager& manager)
{
    pooledCharacters.clear();
    for (UnitGroups group : manager.characterList)
        for (int i = 0; i < poolSize; ++i)
        {
            CharacterBase* unit = MakeFamilyUnit(group);
            unit->SetParent(this, true);
            unit->SetActive(false);
            pooledCharacters.push_back(unit);
        }
}

std::vector<CharacterBase*> CharacterPool::UsePoolCharacterList() const
{
    std::vector<CharacterBase*> shown;
    for (CharacterBase* unit : pooledCharacters)
        if (unit->ActiveSelf())
            shown.push_back(unit);
    return shown;
}

std::vector<CharacterBase*> CharacterPool::NotUsePoolCharacterList()
{
    std::vector<CharacterBase*> hidden;
    for (CharacterBase* unit : pooledCharacters)
        if (!unit->ActiveSelf())
            hidden.push_back(unit);
    if (!theFirst)
    {
        // The first draw of a board fills it from every free copy.
        theFirst = true;
        return hidden;
    }
    // Treasure copies are tested before the families, so they stand first in the result. It is
    // empty when no roll succeeds.
    std::vector<CharacterBase*> drawn;
    for (CharacterBase* unit : hidden)
        if (unit->unitGroup == UnitGroups::None && Rng().Value() < kTreasureShare)
            drawn.push_back(unit);
    for (CharacterBase* unit : hidden)
        if (unit->unitGroup != UnitGroups::None && Rng().Value() < kFamilyShare)
            drawn.push_back(unit);
    return drawn;
}

CharacterBase* CharacterPool::DeckUnit(UnitGroups family)
{
    if (!Instance)
        return nullptr;
    // Shown copies count as well as hidden ones, so the answer does not change while the board
    // uses the unit.
    for (CharacterBase* unit : Instance->pooledCharacters)
        if (unit->unitGroup == family)
            return unit;
    return nullptr;
}

void CharacterPool::ReturnToPool(GameObject* obj)
{
    if (!obj)
        return;
    // The unit stays active while it shrinks and therefore counts as in use until the callback
    // hides it.
    DoScale(*obj, kReturnScale, kReturnSeconds)
        .OnComplete(
            [obj]
            {
                // An object that is not a unit skips the reset but is still made opaque and
                // hidden.
                if (auto* unit = dynamic_cast<CharacterBase*>(obj))
                    unit->CharacterReset();
                // A unit faded out on its way off the board comes back fully opaque.
                if (Sprite* sprite = obj->sprite())
                    sprite->color.a = 1;
                obj->SetActive(false);
            });
}

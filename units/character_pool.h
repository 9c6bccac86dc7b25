#pragma once
// The battle's units: the templates it uses and the pool of hidden copies the board shows and
// takes back. Nothing is created or destroyed while the battle runs.

#include "platform/instance.h"
#include "units/character_base.h"

#include <vector>

class CharacterManager : public GameObject, public SingleInstance<CharacterManager>
{
public:
    CharacterManager();
    ~CharacterManager() override;

    // The deck families (those selected), in deck order, then the treasure piece.
    std::vector<UnitGroups> characterList;
    // Fills characterList from the deck holder.
    void Build();
};

class CharacterPool : public GameObject, public SingleInstance<CharacterPool>
{
public:
    explicit CharacterPool(int poolSize);
    ~CharacterPool() override;

    int poolSize;
    // Every copy in creation order: all copies of the first template, then the second, ...
    std::vector<CharacterBase*> pooledCharacters;
    // False: the next idle list holds every hidden copy; true after each draw.
    bool theFirst = false;

    // Makes poolSize copies of each template of the manager, hidden, as children of the pool.
    void Fill(const CharacterManager& manager);
    // The shown copies, in pool order.
    std::vector<CharacterBase*> UsePoolCharacterList() const;
    // A draw from the hidden copies (all of them the first time); advances the draw state.
    std::vector<CharacterBase*> NotUsePoolCharacterList();
    // Shrinks the unit to 0.3 over 0.3 s, then resets it to level 1 and hides it.
    static void ReturnToPool(GameObject* obj);
    // The deck's unit of that family: the first pooled copy, which knows its collection level and
    // its pictures. Null without a pool or a copy.
    static CharacterBase* DeckUnit(UnitGroups family);
};

/*
 * Hands out the one EnforceState that powers change: a live manager registers itself as the
 * instance, and with none the shared defaults answer. Writes made without a manager therefore land
 * in those defaults and last until ResetDefaults. TakeFamilyPower and GetActivatedSkills reach
 * their fields through the family table.
 */
#include "core/enforce_manager.h"

#include "core/family_powers.h"
#include "platform/instance.h"

namespace
{
EnforceManager* g_instance = nullptr;
// What the lobby and a scene without a battle read.
EnforceState g_defaults;
} // namespace

EnforceManager::EnforceManager() : GameObject("EnforceManager")
{
    if (g_instance)
        ReportSecondInstance(typeid(EnforceManager));
    g_instance = this;
}

EnforceManager::~EnforceManager()
{
    // Only the registered manager clears the pointer, so destroying another leaves Instance
    // working.
    if (g_instance == this)
        g_instance = nullptr;
}

EnforceState& EnforceManager::Instance()
{
    return g_instance ? *g_instance : g_defaults;
}

void EnforceManager::ResetDefaults()
{
    g_defaults = EnforceState{};
}

void EnforceManager::InitializeOnLoad()
{
    if (!g_instance)
        Instantiate<EnforceManager>();
}

std::map<int, bool> EnforceState::GetActivatedSkills(UnitGroups unitGroup) const
{
    std::map<int, bool> skills;
    for (const FamilyPower& power : FamilyPowers())
        if (power.family == unitGroup)
            skills[power.levelKey] = FamilyPowerHeld(power, *this);
    return skills;
}

bool EnforceState::TakeFamilyPower(PowerTypes type)
{
    const FamilyPower* power = FindFamilyPower(type);
    if (!power)
        return false;
    if (power->IsFlag())
    {
        this->*std::get<bool EnforceState::*>(power->field) = true;
        return true;
    }
    float& value = this->*std::get<float EnforceState::*>(power->field);
    // With step 0.09 and limit 0.36, Below accepts four picks, and NotAbove a fifth that ends at
    // 0.45.
    bool open = power->rule == FloatRule::Unlimited ||
                (power->rule == FloatRule::Below && value < power->limit) ||
                (power->rule == FloatRule::NotAbove && value <= power->limit);
    if (open)
        value += power->step;
    return open;
}

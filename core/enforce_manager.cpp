#include "core/enforce_manager.h"

namespace
{
EnforceManager* g_instance = nullptr;
} // namespace

EnforceManager::EnforceManager(bool registered) : GameObject("EnforceManager")
{
    if (registered)
        g_instance = this;
}

EnforceManager::~EnforceManager()
{
    if (g_instance == this)
        g_instance = nullptr;
}

EnforceManager& EnforceManager::Instance()
{
    // Outside a battle every enhancement reads as its default.
    static EnforceManager defaults(false);
    return g_instance ? *g_instance : defaults;
}

std::map<int, bool> EnforceManager::GetActivatedSkills(UnitGroups /*unitGroup*/) const
{
    return {};
}

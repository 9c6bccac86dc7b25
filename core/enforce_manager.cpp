#include "core/enforce_manager.h"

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

std::map<int, bool> EnforceState::GetActivatedSkills(UnitGroups /*unitGroup*/) const
{
    return {};
}

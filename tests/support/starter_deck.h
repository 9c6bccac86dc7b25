#pragma once
// A player after the tutorial, as the store holds one: the four starters unlocked and deployed.

#include "platform/store.h"

#include <string>

inline void StoreStarterDeck(Store& store)
{
    store.SetString("TutorialKey", "false");
    for (const char* family : {"Ogre", "Orc", "Fishman", "Skeleton"})
    {
        store.SetString(std::string(family) + "Unlock", "true");
        store.SetString(std::string(family) + "Select", "true");
    }
}

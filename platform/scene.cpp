/*
 * Requests a scene by registered name, then swaps it in later, when ApplyPending clears the old
 * one and runs the builder.
 */
#include "platform/scene.h"

#include "platform/log.h"

void SceneManager::Register(const std::string& name, Builder builder)
{
    _builders[name] = std::move(builder);
}

bool SceneManager::LoadScene(const std::string& name)
{
    if (!Has(name))
    {
        Log::Error("no scene named \"" + name + "\"");
        return false;
    }
    _pending = name;
    return true;
}

void SceneManager::ApplyPending(const std::function<void()>& clear)
{
    if (_pending.empty())
        return;
    std::string next = std::move(_pending);
    // Emptied before the callbacks run, so a load requested inside them stays pending for the next
    // call.
    _pending.clear();
    clear();
    _active = next;
    _builders[next]();
}

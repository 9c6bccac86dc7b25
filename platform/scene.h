#pragma once
// Scenes by name. A load takes effect at the end of the frame: every object not marked to
// survive goes, with its routines and tweens, and the scene's builder makes the new one.

#include <functional>
#include <map>
#include <string>

class SceneManager
{
public:
    using Builder = std::function<void()>;

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return _builders.count(name) > 0; }
    // Deferred; false (and nothing happens) for a scene nobody registered.
    bool LoadScene(const std::string& name);
    const std::string& ActiveScene() const { return _active; }
    // A load asked for and not yet applied.
    bool LoadPending() const { return !_pending.empty(); }

    // Step 7: the pending load, if any. clear removes the old scene's objects.
    void ApplyPending(const std::function<void()>& clear);

private:
    std::map<std::string, Builder> _builders;
    std::string _active;
    std::string _pending;
};

SceneManager& Scenes();

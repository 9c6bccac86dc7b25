#pragma once
// A notification with any number of listeners, for telling a higher layer something happened
// without naming it: the layer that builds both connects them.

#include <functional>
#include <memory>
#include <vector>

// Listeners run in the order they were added. A listener may replace the listeners; the current
// call still runs the ones it started with. Invoking allocates nothing.
template <class... Args> class Signal
{
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener)
    {
        auto next = _listeners ? std::make_shared<List>(*_listeners) : std::make_shared<List>();
        next->push_back(std::move(listener));
        _listeners = std::move(next);
    }
    void RemoveAllListeners() { _listeners.reset(); }
    bool HasListeners() const { return _listeners && !_listeners->empty(); }
    void Invoke(Args... args) const
    {
        // Holding the list keeps it alive while a listener replaces it.
        std::shared_ptr<const List> listeners = _listeners;
        if (!listeners)
            return;
        for (const Listener& listener : *listeners)
            listener(args...);
    }

private:
    using List = std::vector<Listener>;
    std::shared_ptr<const List> _listeners;
};

#pragma once

#include <algorithm>
#include <vector>

// A listener list that calls its listeners in the order they were added (juce::ListenerList in
// JUCE 7 calls the newest first). Adding null or a listener already present does nothing; a
// listener removed while a call runs is not called afterwards, and one added during a call
// waits for the next. No lock: one thread only.
template <typename ListenerType>
class OrderedListenerList
{
public:
    void add (ListenerType* listener)
    {
        if (listener != nullptr && ! contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerType* listener)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    }

    bool contains (ListenerType* listener) const
    {
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const noexcept { return (int) listeners.size(); }

    template <typename Callback>
    void call (Callback&& callback)
    {
        const auto calledNow = listeners; // a listener may add or remove listeners, itself included

        for (auto* listener : calledNow)
            if (contains (listener))
                callback (*listener);
    }

private:
    std::vector<ListenerType*> listeners;
};

#include "editor/PhosphorPalette.h"

#include <algorithm>
#include <vector>

// The registry of theme scopes: message thread only, no lock. Activate functions are always
// called on a copy, so one may register or purge scopes while it runs.
namespace
{
struct ThemeScopeEntry
{
    juce::Component* component = nullptr;
    std::function<bool()> isAlive;
    std::function<void()> activate;
    const void* key = nullptr; // the component's most-derived address; entries are matched by it
};

std::vector<ThemeScopeEntry>& getThemeScopeRegistry()
{
    static auto* registry = new std::vector<ThemeScopeEntry>(); // lives until unload, like the palette
    return *registry;
}

const void* keyOf (const juce::Component* component)
{
    return dynamic_cast<const void*> (component);
}

// Calls a copy of the first entry with `key` (and, when `mustBeAlive`, alive); true when one ran.
bool activateEntryWithKey (const void* key, bool skipDeadEntries)
{
    for (const auto& entry : getThemeScopeRegistry())
    {
        if (entry.key != key)
            continue;

        if (entry.isAlive())
        {
            auto activate = entry.activate;
            activate();
            return true;
        }

        if (! skipDeadEntries)
            return false;
    }

    return false;
}
} // namespace

std::function<void()>& getPaletteActivator()
{
    static auto* activator = new std::function<void()>();
    return *activator;
}

void registerThemeScope (juce::Component* component, std::function<void()> activate)
{
    if (component == nullptr || ! activate)
        return;

    auto& registry = getThemeScopeRegistry();
    registry.erase (std::remove_if (registry.begin(), registry.end(),
                                    [component] (const ThemeScopeEntry& e) { return e.component == component; }),
                    registry.end());

    juce::WeakReference<juce::Component> weak (component);
    registry.push_back ({ component, [weak] { return weak.get() != nullptr; }, std::move (activate), keyOf (component) });
    purgeThemeScopeRegistry();
}

void unregisterThemeScope (juce::Component* component)
{
    auto& registry = getThemeScopeRegistry();
    const auto before = registry.size();
    registry.erase (std::remove_if (registry.begin(), registry.end(),
                                    [component] (const ThemeScopeEntry& e) { return e.component == component; }),
                    registry.end());

    if (registry.size() != before)
        purgeThemeScopeRegistry();
}

void purgeThemeScopeRegistry()
{
    auto& registry = getThemeScopeRegistry();
    registry.erase (std::remove_if (registry.begin(), registry.end(), [] (const ThemeScopeEntry& e) { return ! e.isAlive(); }),
                    registry.end());

    if (registry.empty())
    {
        getPaletteActivator() = nullptr;
        return;
    }

    getPaletteActivator() = [] {
        const auto& entries = getThemeScopeRegistry();

        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        {
            if (it->isAlive())
            {
                auto activate = it->activate;
                activate();
                return;
            }
        }
    };
}

void activateThemeScopeFor (juce::Component* component)
{
    if (component != nullptr && ! getThemeScopeRegistry().empty())
    {
        // The component itself: any live entry with its key.
        if (activateEntryWithKey (keyOf (component), true))
            return;

        // Then its parents: the first entry with each ancestor's key decides for that ancestor.
        for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (activateEntryWithKey (keyOf (parent), false))
                return;
    }

    if (auto activator = getPaletteActivator())
        activator();
}

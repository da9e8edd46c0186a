#include "browser/BrowserProcessorLink.h"

#include "processor/PluginProcessor.h"

BrowserProcessorLink linkToProcessor (PluginProcessor& p)
{
    BrowserProcessorLink link;
    link.getLoadedPresetPath = [&p] { return p.getLoadedPresetPath(); };
    link.getLoadedPresetName = [&p] { return p.getLoadedPresetName(); };
    link.getLoadedPresetTime = [&p] { return p.getLoadedPresetTime(); };
    link.setLoadedPreset = [&p] (const juce::String& path, const juce::String& name) { p.setLoadedPreset (path, name); };
    link.setLoadedPresetIdentity = [&p] (const juce::String& path, const juce::String& name, juce::int64 time)
    { p.setLoadedPresetIdentity (path, name, time); };
    link.captureBackPoint = [&p] { p.captureBackPoint(); };
    link.applyPresetWithDefaults = [&p] (const PresetSnapshot& preset, const juce::String& name)
    { p.applyPresetWithDefaults (preset, name); };
    link.getRememberedPresetPath = [&p] { return p.getRememberedPresetPath(); };
    link.clearLoadedPreset = [&p] { p.clearLoadedPreset(); };
    link.setRememberedPreset = [&p] (const juce::String& path, const juce::String& name)
    { p.setRememberedPreset (path, name); };
    link.presetPathGone = [&p] (const juce::String& path) { p.presetPathGone (path); };
    link.presetPathMoved = [&p] (const juce::String& oldPath, const juce::String& newPath)
    { p.presetPathMoved (oldPath, newPath); };
    link.replaceSlotPresetPath = [&p] (const juce::String& oldPath, const juce::String& newPath,
                                       const juce::String& newName, juce::int64 oldTime, juce::int64 newTime)
    {
        const juce::ScopedLock lock (p.stateLock);
        p.abSlots().replacePresetPath (oldPath, newPath, newName, oldTime, newTime);
    };
    link.makePresetFromCurrentState = [&p] (const juce::String& name, const juce::String& note)
    { return p.makePresetFromCurrentState (name, note); };
    link.clearBackPoint = [&p] { p.clearBackPoint(); };
    link.audioProcessor = &p;
    link.showsFavourites = [&p] { return p.browserShowsFavourites.load(); };
    link.setShowsFavourites = [&p] (bool shows) { p.browserShowsFavourites = shows; };
    return link;
}

#include "platform/FileInfo.h"
#include "presets/PresetPaths.h"
#include "processor/PluginProcessor.h"

void PluginProcessor::setLoadedPreset (const juce::String& path, const juce::String& name)
{
    const auto timeMs = juce::File::isAbsolutePath (path) ? platform::modificationTimeMs (juce::File (path)) : 0;
    setLoadedPresetIdentity (path, name, timeMs);
}

void PluginProcessor::setLoadedPresetIdentity (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs)
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath = path;
    loadedPresetTime = fileTimeMs;
    loadedPresetName = name;
    rememberedPresetPath.clear();
    rememberedPresetName.clear();
}

void PluginProcessor::publishLoadedPreset (const PresetRef& preset)
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath = preset.path;
    loadedPresetTime = preset.fileTime;
    loadedPresetName = preset.name;
}

juce::String PluginProcessor::getLoadedPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetPath;
}

juce::String PluginProcessor::getLoadedPresetName() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetName;
}

juce::int64 PluginProcessor::getLoadedPresetTime() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetTime;
}

PresetRef PluginProcessor::getLoadedPresetInfo() const
{
    const juce::ScopedLock lock (stateLock);
    return { loadedPresetPath, loadedPresetName, loadedPresetTime };
}

void PluginProcessor::clearLoadedPreset()
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath.clear();
    loadedPresetTime = 0;
    rememberedPresetPath.clear();
    rememberedPresetName.clear();
    clearBackPoint();
}

void PluginProcessor::setRememberedPreset (const juce::String& path, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    rememberedPresetPath = path;
    rememberedPresetName = name;
}

juce::String PluginProcessor::getRememberedPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return rememberedPresetName == loadedPresetName ? rememberedPresetPath : juce::String();
}

void PluginProcessor::clearBackPoint()
{
    const juce::ScopedLock lock (stateLock);
    backPoint = BackPoint();
}

void PluginProcessor::presetPathGone (const juce::String& path)
{
    const juce::ScopedLock lock (stateLock);

    if (! backPoint.held || path.isEmpty())
        return;

    // "Back to" must not point into something that no longer exists under that name.
    if (isSameOrInside (backPoint.path, path) || isSameOrInside (loadedPresetPath, path))
        clearBackPoint();
}

void PluginProcessor::presetPathMoved (const juce::String& oldPath, const juce::String& newPath)
{
    const juce::ScopedLock lock (stateLock);

    abSlots.repointPaths (oldPath, newPath);

    if (backPoint.held && backPoint.path.isNotEmpty())
        backPoint.path = repointedPath (backPoint.path, oldPath, newPath);
}

ParameterValues PluginProcessor::getBaselineValues() const
{
    const juce::ScopedLock lock (stateLock);
    return baselineValues;
}

void PluginProcessor::updateBaselineIfChanged (const ParameterValues& values, int generation)
{
    if (values.empty())
        return;

    const juce::ScopedLock lock (stateLock);

    // A map taken before a restore never overwrites the restored baseline.
    if (generation == baselineGeneration.load() && parameterSnapshotsDiffer (baselineValues, values))
        baselineValues = values;
}

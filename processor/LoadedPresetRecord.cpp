#include "platform/FileInfo.h"
#include "presets/PresetPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetSession.h"

void PresetSession::setLoadedPreset (const juce::String& path, const juce::String& name)
{
    const auto timeMs = juce::File::isAbsolutePath (path) ? platform::modificationTimeMs (juce::File (path)) : 0;
    setLoadedPresetIdentity (path, name, timeMs);
}

void PresetSession::setLoadedPresetIdentity (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs)
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath = path;
    loadedPresetTime = fileTimeMs;
    loadedPresetName = name;
    rememberedPresetPath.clear();
    rememberedPresetName.clear();
}

void PresetSession::publishLoadedPreset (const PresetRef& preset)
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath = preset.path;
    loadedPresetTime = preset.fileTime;
    loadedPresetName = preset.name;
}

juce::String PresetSession::getLoadedPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetPath;
}

juce::String PresetSession::getLoadedPresetName() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetName;
}

juce::int64 PresetSession::getLoadedPresetTime() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetTime;
}

PresetRef PresetSession::getLoadedPresetInfo() const
{
    const juce::ScopedLock lock (stateLock);
    return { loadedPresetPath, loadedPresetName, loadedPresetTime };
}

void PresetSession::clearLoadedPreset()
{
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath.clear();
    loadedPresetTime = 0;
    rememberedPresetPath.clear();
    rememberedPresetName.clear();
    clearBackPoint();
}

void PresetSession::setRememberedPreset (const juce::String& path, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    rememberedPresetPath = path;
    rememberedPresetName = name;
}

juce::String PresetSession::getRememberedPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return rememberedPresetName == loadedPresetName ? rememberedPresetPath : juce::String();
}

void PresetSession::clearBackPoint()
{
    const juce::ScopedLock lock (stateLock);
    backPoint = BackPoint();
}

void PresetSession::presetPathGone (const juce::String& path)
{
    const juce::ScopedLock lock (stateLock);

    if (! backPoint.held || path.isEmpty())
        return;

    // "Back to" must not point into something that no longer exists under that name.
    if (isSameOrInside (backPoint.path, path) || isSameOrInside (loadedPresetPath, path))
        clearBackPoint();
}

void PresetSession::presetPathMoved (const juce::String& oldPath, const juce::String& newPath)
{
    const juce::ScopedLock lock (stateLock);

    slots.repointPaths (oldPath, newPath);

    if (backPoint.held && backPoint.path.isNotEmpty())
        backPoint.path = repointedPath (backPoint.path, oldPath, newPath);
}

void PresetSession::replaceSlotPresetPath (const juce::String& oldPath, const juce::String& newPath,
                                           const juce::String& newName, juce::int64 oldTime, juce::int64 newTime)
{
    const juce::ScopedLock lock (stateLock);
    slots.replacePresetPath (oldPath, newPath, newName, oldTime, newTime);
}

ParameterValues PresetSession::getBaselineValues() const
{
    const juce::ScopedLock lock (stateLock);
    return baselineValues;
}

void PresetSession::setBaselineValues (const ParameterValues& values)
{
    const juce::ScopedLock lock (stateLock);
    baselineValues = values;
}

void PresetSession::updateBaselineIfChanged (const ParameterValues& values, int generation)
{
    if (values.empty())
        return;

    const juce::ScopedLock lock (stateLock);

    // A map taken before a restore never overwrites the restored baseline.
    if (generation == processor.baselineGeneration.load() && parameterSnapshotsDiffer (baselineValues, values))
        baselineValues = values;
}

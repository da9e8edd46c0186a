#pragma once

#include "platform/FileInfo.h"
#include "presets/PresetFile.h"
#include "processor/StringIds.h"
#include "tests/presets/PresetTestSupport.h"

// A small bank for the favourites, the index and the browser:
//
//   Default.V19Preset                  the start-up preset
//   Init Warm.V19Preset
//   Bass/Broken.V19Preset              not a preset file: cannot be read
//   Bass/Sub Glue.V19Preset            tags bass, warm
//   Drums/._Kick Punch.V19Preset       copy litter, never listed
//   Drums/Kick Punch.V19Preset         tags drums, punchy
//   Drums/Soft/Brush.V19Preset         tag warm
struct SmallBank : ScratchBank
{
    juce::String defaultPreset = preset ("Default", "the start-up preset");
    juce::String initWarm = preset ("Init Warm", "a gentle start");
    juce::String broken = file ("Bass/Broken.V19Preset", "this is not a preset");
    juce::String subGlue = preset ("Bass/Sub Glue", "glue for the low end", { "bass", "warm" });
    juce::String litter = file ("Drums/._Kick Punch.V19Preset", std::string ("\0\5\26\7", 4));
    juce::String kick = preset ("Drums/Kick Punch", "tight kick", { "drums", "punchy" });
    juce::String brush = preset ("Drums/Soft/Brush", "soft brushes", { "warm" });

    juce::String folder (const juce::String& relative) const { return path (relative); }

    // Writes a preset (name without extension, relative to the root) and returns its path.
    juce::String preset (const juce::String& relativeName, const juce::String& note,
                         const juce::StringArray& tags = {}) const
    {
        PresetSnapshot snapshot;
        snapshot.note = note;
        snapshot.tags = tags;
        snapshot.params = { { ids::gain, 0.0f } };
        const auto presetPath = path (relativeName + ".V19Preset");
        EXPECT_TRUE (PresetFile::write (presetPath, snapshot, nullptr, false)) << presetPath;
        return presetPath;
    }

    juce::String file (const juce::String& relative, const std::string& bytes) const
    {
        const auto filePath = path (relative);
        writeText (filePath, bytes);
        return filePath;
    }

    // Moves a file's time by `deltaMs`, so a rewrite is seen as a change even within one tick
    // of the file system's clock.
    static void shiftTime (const juce::String& filePath, juce::int64 deltaMs)
    {
        const juce::File f (filePath);
        platform::setModificationTimeMs (f, platform::modificationTimeMs (f) + deltaMs);
    }
};

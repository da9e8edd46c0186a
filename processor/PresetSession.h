#pragma once

#include "processor/ABSlotStore.h"
#include "processor/BackPoint.h"
#include "processor/ParameterValues.h"
#include "processor/PresetHost.h"
#include "processor/PresetSnapshot.h"

#include <juce_events/juce_events.h>

class PluginProcessor;

// Which settings a processor holds as a whole and where they came from: the A/B slots, the
// loaded-preset record (and a remembered preset whose file is gone), the Back point that
// "Back to" returns to, the baseline the editor marks changes against, the A/B seeding that a
// restore or the start-up Default queues for the message thread, and the presets applied
// (from a file, the Back point, the Default). The processor owns it, keeps the parameters and
// the EXTRA store it reads and sets, and owns the state lock it takes: everything here is
// guarded by that lock except the A/B slots, which belong to the message thread. The preset
// browser and the preset bar reach the processor only through it, as their PresetHost.
//
// The lock is recursive, so every operation may be called with it held. Parameters are never
// set with it held, except by a restore.
class PresetSession final : public PresetHost
{
public:
    PresetSession (PluginProcessor& owner, juce::CriticalSection& processorStateLock)
        : processor (owner), stateLock (processorStateLock), slots (owner)
    {
    }

    // The two A/B slots. Message thread (the editor, the header bar and the browser use them).
    ABSlotStore& abSlots() noexcept { return slots; }
    const ABSlotStore& abSlots() const noexcept { return slots; }

    //==============================================================================================
    // Presets applied. Message thread, or the constructing thread for the start-up Default
    // outside AAX; stateLock not held.

    // EXTRA "qm_v19_grstrip_maxrange" from the snapshot's value, -4 when it has no valid one.
    void applyGrStripRangeExtra (const PresetSnapshot&);
    // A preset read from a file: missing parameters take their defaults (bypass keeps its
    // value), then the strip range; the active A/B slot and the baseline follow.
    void applyPresetWithDefaults (const PresetSnapshot&, const juce::String& name) override;
    // The same without the slots and the baseline. Any thread.
    void applySettingsWithDefaults (const PresetSnapshot&);
    // The browser's load of one preset file: read it, keep the Back point, apply it, record it
    // as loaded. False (nothing changed) when the file cannot be read as a preset.
    bool loadPresetFile (const juce::String& path);
    // The start-up Default preset, at most once per instance: its values with the current
    // bypass, recorded by name only; both slots and the baseline take it.
    void applyDefaultPresetOnce();
    bool hasTriedDefaultPreset() const noexcept { return defaultPresetApplied; }

    //==============================================================================================
    // The Back point. captureBackPoint keeps the current settings and loaded preset;
    // restoreBackPoint applies and consumes it (false when none is held). Message thread.
    void captureBackPoint() override;
    bool restoreBackPoint();
    void clearBackPoint() override; // takes stateLock
    BackPoint getBackPoint() const;

    //==============================================================================================
    // The loaded-preset record; each takes stateLock and returns copies. Any thread.
    void setLoadedPreset (const juce::String& path, const juce::String& name) override; // time read from the file
    void setLoadedPresetIdentity (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs) override;
    // Path, name and time as a slot switch or "Back to" restores them; the remembered preset stays.
    void publishLoadedPreset (const PresetRef&);
    juce::String getLoadedPresetPath() const override;
    juce::String getLoadedPresetName() const override;
    juce::int64 getLoadedPresetTime() const override;
    PresetRef getLoadedPresetInfo() const;
    // Path, time and the remembered preset go, and the Back point; the name stays.
    void clearLoadedPreset() override;
    void setRememberedPreset (const juce::String& path, const juce::String& name) override;
    // The remembered path while its name is the loaded name (case-sensitive), else empty.
    juce::String getRememberedPresetPath() const override;
    // Drops the Back point when it, or the loaded preset, is at or below a deleted or renamed path.
    void presetPathGone (const juce::String& path) override;
    // Re-points the A/B slots' references and the Back point after a rename or move.
    void presetPathMoved (const juce::String& oldPath, const juce::String& newPath) override;
    // ABSlotStore::replacePresetPath under stateLock: the slots' references after a bank change.
    void replaceSlotPresetPath (const juce::String& oldPath, const juce::String& newPath, const juce::String& newName,
                                juce::int64 oldTime, juce::int64 newTime) override;

    //==============================================================================================
    // The rest of what the browser asks: the processor's current settings as a preset, the
    // processor itself and its favourites-view flag.
    PresetSnapshot makePresetFromCurrentState (const juce::String& name, const juce::String& note) const override;
    const juce::AudioProcessor* getAudioProcessor() const override;
    bool browserShowsFavourites() const override;
    void setBrowserShowsFavourites (bool) override;

    //==============================================================================================
    // The baseline; each takes stateLock.
    ParameterValues getBaselineValues() const;
    void setBaselineValues (const ParameterValues&); // a restore's
    // Replaces the baseline with a non-empty map that differs, unless a restore came since the
    // editor read `generation` from the processor's baselineGeneration.
    void updateBaselineIfChanged (const ParameterValues& values, int generation);

    //==============================================================================================
    // The A/B slots' seeding. Message thread unless noted.
    void copySlotBaseline(); // the active slot's baseline becomes the processor's
    void seedSlots (const juce::String& name, const ParameterValues& baseline, const ParameterValues& priorValues);
    // Seeds the slots at once on the message thread, else queues the seeding for it: several
    // seedings before it runs give one, with the latest name and baseline and the prior values
    // of the first. Any thread; takes stateLock.
    void requestSlotSeeding (const juce::String& name, const ParameterValues& baseline, const ParameterValues& priorValues);
    // Runs a seeding still queued for the message thread now, so that a new editor or a slot
    // switch finds the slots seeded.
    void seedSlotsNowIfPending() { seeder.handleUpdateNowIfNeeded(); }
    // The processor's destructor: a queued seeding is dropped.
    void cancelPendingSeeding() { seeder.cancelPendingUpdate(); }

    // Brings a seeding requested off the message thread (a restore, the start-up Default) there.
    class SlotSeeder : public juce::AsyncUpdater
    {
    public:
        explicit SlotSeeder (PresetSession& s) noexcept : session (s) {}
        void handleAsyncUpdate() override;

    private:
        PresetSession& session;
    };

private:
    friend struct PluginProcessorTestAccess; // tests/processor/support: whether a seeding waits

    PluginProcessor& processor;
    juce::CriticalSection& stateLock; // the processor's

    ABSlotStore slots; // message thread
    SlotSeeder seeder { *this };
    bool defaultPresetApplied = false;

    // Under stateLock.
    juce::String loadedPresetPath;
    juce::int64 loadedPresetTime = 0; // ms since 1970; 0 = unknown
    juce::String loadedPresetName;
    juce::String rememberedPresetPath;
    juce::String rememberedPresetName;
    BackPoint backPoint;
    ParameterValues baselineValues;
    juce::String pendingSeedName;
    ParameterValues pendingSeedBaseline;
    ParameterValues pendingSeedValues;
    bool seedPending = false;

    JUCE_DECLARE_NON_COPYABLE (PresetSession)
};

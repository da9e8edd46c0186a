#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "platform/WindowWidth.h"
#include "processor/PresetSnapshot.h"

// The start-up preset: "Default.V19Preset" in the bank root. A new instance writes it when it
// is missing, and it also stores the editor's window width (EXTRA "qm_v19_wwidth").
namespace DefaultPreset
{
using platform::maxWindowWidth;
using platform::minWindowWidth;

// The root joined with "Default.V19Preset"; empty when there is no bank root. Any thread.
juce::String path();

// The stored window width when it is a finite number that rounds (halves to even) into
// 390..16384; 0 for every failure. Any thread.
int readWindowWidth();

// Stores the width in the Default, changing nothing else in it; creates a Default holding only
// the width (and a note saying so) when none exists. Message thread.
bool writeWindowWidth (int width);

// The message for a failed write of the Default at `path`.
juce::String writeFailedText (const juce::String& path);

// The processor constructor's step: when no Default file exists, writes `snapshot` (its
// parameter values replaced by each parameter's current value, snapped to its range) as the
// Default. The result is the message to keep for the first editor: empty when a Default was
// there or has been written, otherwise writeFailedText. The host's thread at construction.
juce::String writeStartupDefaultIfMissing (PresetSnapshot snapshot, const juce::AudioProcessor& processor);
} // namespace DefaultPreset

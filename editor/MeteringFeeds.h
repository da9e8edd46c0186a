#pragma once

#include "editor/widgets/LoudnessPanel.h"
#include "processor/PluginProcessor.h"

#include <optional>

// What the editor's metering feeds read from the processor for the input meter, the
// gain-reduction strip and the loudness panel, and how they read it. Message thread; the
// readouts are atomics that the audio thread writes, read without locks. `nowMs` is the
// high-resolution millisecond clock that the audio stamps use: readouts whose stamp is 250 ms
// old or older count as silence.
namespace meteringFeeds
{
constexpr double staleAfterMs = 250.0;

bool isFresh (double stampMs, double nowMs) noexcept;

// The input meter: levels of channels 0 and 1 (-140 while bypassed or stale) and the held
// peaks, always; dB.
struct InputMeterReading
{
    float levelLeftDb = -140.0f, levelRightDb = -140.0f;
    float peakLeftDb = -140.0f, peakRightDb = -140.0f;
};
InputMeterReading readInputMeter (const PluginProcessor&, double nowMs);

// One strip sample: the fast peak is taken every call; {0, 0} while bypassed or stale.
PluginProcessor::GRStripSample takeGrSample (PluginProcessor&, double nowMs);

// The "→ TRIM" offer with its hysteresis: on at a shaped difference of -0.1 dB or less, off at
// -0.02 dB or more or when there is none, unchanged in between.
bool nextCommitOffer (bool offered, float shapedDifferenceDb) noexcept;

// The TRIM a Match commit sets: the current TRIM plus the shaped difference, within -12..6 dB;
// nothing when the difference is missing or smaller than 0.05 dB.
std::optional<float> committedTrimDb (float currentTrimDb, float shapedDifferenceDb) noexcept;

// What the loudness poll keeps between calls.
struct LoudnessPollState
{
    bool prevMatchOn = false;
    bool commitAvailable = false;
};

// Writes the processor's readouts into the panel (layout, peaks, loudness, correlation with
// its hysteresis, gain reduction, group rows, reference rows, the match row and the commit
// offer). matchOn: the Match parameter.
void refreshLoudnessPanel (const PluginProcessor&, LoudnessPanel&, LoudnessPollState&, bool matchOn, double nowMs);
} // namespace meteringFeeds

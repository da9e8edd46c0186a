#pragma once

#include "editor/widgets/GRStrip.h"
#include "editor/widgets/InputMeter.h"
#include "editor/widgets/LoudnessPanel.h"

#include <optional>

class PluginProcessor;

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
// peaks, always.
void pollInputMeter (const PluginProcessor&, InputMeter&, double nowMs);

// One strip sample: the fast peak is taken every call; {0, 0} while bypassed or stale.
GRStrip::GRSample takeGrSample (PluginProcessor&, double nowMs);

// A reset the loudness panel asks for. Holders reset at once; integrated loudness and
// loudness range are cleared by the audio thread at its next block (request flags), and `all`
// is only requested: the audio thread performs it, across a Key Link group.
void resetStatistic (PluginProcessor&, LoudnessPanel::ResetTarget);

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

#pragma once

#include <juce_core/juce_core.h>

class PluginProcessor;

namespace render
{
// Every meter readout of the processor as one line of JSON, keys in this order:
//   latency                  reported latency, samples
//   inputPeakLeft/Right      input sample peaks, dBFS
//   samplePeak, lfePeak      output sample peaks before trim (all channels; the LFE channels), dBFS
//   trimPeak                 output sample peak after trim, dBFS
//   truePeak                 output true peak before trim, dBTP
//   truePeakMax              output true-peak maximum after trim, dBTP
//   foldDownTruePeak         true peak of the 5.1 fold-down, dBTP
//   clip                     the true peak after trim went over 0 dBTP (bool)
//   momentary, shortTerm, integrated          output loudness, LUFS
//   inputShortTerm, inputIntegrated           input loudness, LUFS
//   loudnessRange            LU
//   plr                      true-peak maximum minus integrated loudness, dB
//   correlation              -1 .. 1
//   sustainedGainReduction, peakGainReduction, gainReductionMax   the meter's GR holds, dB
//   skyGainReduction         minus the sky gain reduction now applied, dB
//   fastGainReductionMax     largest fast gain reduction so far, dB
//   inputLevelLeft/Right     300 ms mean input level after the gain, dBFS
// A readout that has no value yet (-140 dB, a loudness range or PLR without an integrated
// loudness) is null.
juce::String readoutJson (const PluginProcessor& processor);
} // namespace render

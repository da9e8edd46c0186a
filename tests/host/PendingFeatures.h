#pragma once

// Checks in the real-host tests that need work not yet in this build. Each flag is false until
// that work lands; the checks that need it are skipped, with what they saw, until it is set.

// The limiter limits: audio above the ceiling is reduced, the meters publish gain-reduction
// readouts, prepareToPlay starts timer 9, and under VST3 the audio thread drives the
// "Gain Reduction" readout parameter.
constexpr bool limiterReportsGainReduction = true;

// getStateInformation / setStateInformation save and restore the parameters.
constexpr bool savedStateRestoresParameters = false;

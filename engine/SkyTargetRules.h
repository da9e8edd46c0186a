#pragma once

// Constants of the sky target that the own sky step and a linked group's render share.
namespace SkyStep
{
// The loudness ceiling sits this far under the true-peak ceiling (dB).
constexpr float loudnessCeilingBelowPeakDb = 16.0f;
// Largest slope term that enters a target (dB).
constexpr float maxSlopeTermDb = 2.0f;
} // namespace SkyStep

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
// The play head of an offline host: the position the render has reached and whether the
// transport rolls. The host moves `position` before each block.
class OfflinePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (position);
        info.setIsPlaying (playing);
        return info;
    }

    juce::int64 position = 0;
    bool playing = true;
};
} // namespace render

#pragma once

#include <juce_core/juce_core.h>

// Deadlines on juce::Time::getMillisecondCounter, which wraps every 49.7 days: they compare by
// the signed difference, and 0 means "no deadline", so one that lands on 0 is moved to 1.
namespace deadline
{
inline juce::uint32 after (juce::uint32 now, int milliseconds) noexcept
{
    const auto due = now + (juce::uint32) juce::jmax (0, milliseconds);
    return due != 0 ? due : 1u;
}

// True while a deadline is set and still ahead of `now`.
inline bool pending (juce::uint32 due, juce::uint32 now) noexcept
{
    return due != 0 && (juce::int32) (due - now) > 0;
}
} // namespace deadline

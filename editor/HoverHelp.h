#pragma once

#include <juce_core/juce_core.h>

// The editor's rules for the help strip's hover help, apart from the editor so they can be
// tested on their own. Message thread.
namespace hoverHelp
{
// The line the strip shows for a hover text: the text itself; the resting line for an empty
// text or while an overlay is open; nothing at all while help lines are off.
juce::String lineFor (const juce::String& text, bool helpLinesOn, bool overlayOpen);

// Whether a click on the help strip switches the help lines. A click within 250 ms of the last
// counted one does nothing; a double click within 800 ms only restarts the count, so a
// double click toggles once; a right or middle click, or one outside the strip, never toggles.
// Times are juce::Time::getMillisecondCounter values, compared wrap-safely.
class StripClickGuard
{
public:
    bool shouldToggle (juce::uint32 nowMs, int clickCount, bool rightOrMiddleButton, bool insideStrip) noexcept;

    juce::uint32 lastStripClickMs = 0;

    static constexpr juce::uint32 repeatGuardMs = 250;
    static constexpr juce::uint32 doubleClickMs = 800;
};
} // namespace hoverHelp

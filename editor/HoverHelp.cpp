#include "editor/HoverHelp.h"
#include "editor/HelpTexts.h"

namespace hoverHelp
{
juce::String lineFor (const juce::String& text, bool helpLinesOn, bool overlayOpen)
{
    if (! helpLinesOn)
        return {};

    return text.isEmpty() || overlayOpen ? helpTexts::restingLine() : text;
}

bool StripClickGuard::shouldToggle (juce::uint32 nowMs, int clickCount, bool rightOrMiddleButton, bool insideStrip) noexcept
{
    if (rightOrMiddleButton)
        return false;

    if (nowMs - lastStripClickMs <= repeatGuardMs)
        return false;

    if (! insideStrip)
        return false;

    if (clickCount > 1 && nowMs - lastStripClickMs < doubleClickMs)
    {
        lastStripClickMs = nowMs;
        return false;
    }

    lastStripClickMs = nowMs;
    return true;
}
} // namespace hoverHelp

#pragma once

#include "editor/WindowSizing.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The editor window's size against its processor and the display: the opening width from
// the host state, the EXTRA value or the Default preset; the resize limits of the display
// that shows the window; and the width kept in the state. Message thread.
namespace EditorWindowSize
{
// The opening width: the state's "qm_v19_wwidth" (read under the state lock), else the EXTRA
// "qm_v19_wwidth", else the Default preset's, else 780; each read as a saturating integer
// and clamped as a stored width is; never below 410.
int loadDefaultWidth (PluginProcessor&);

// Sets the resize limits for the display that shows `editor` (90 % of its user area; without
// a display the minimums and no maximum) and shrinks a window that exceeds them, keeping the
// ratio. Returns the user area it fitted to.
WindowSizing::UserArea fitToDisplay (juce::AudioProcessorEditor& editor);

// The window for a requested width within the editor's current maximums.
juce::Rectangle<int> computeBoundsForWidth (juce::AudioProcessorEditor& editor, int width, int designHeight);

// True when the editor now shows on a display with another user area than `fittedTo`.
bool displayChanged (const juce::Component& editor, const WindowSizing::UserArea& fittedTo);

// Keeps the width in the state's "qm_v19_wwidth" (under the state lock, without undo).
void storeWindowWidth (PluginProcessor&, int width);
} // namespace EditorWindowSize

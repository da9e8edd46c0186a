#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What loading and stepping share with the bank operations: a file's time, the texts for a
// preset that cannot be loaded, and the editor's status line fitted at a sentence end. The
// browser's loadRow and step are in LoadingAndStepping.cpp. Message thread.

// The longest start of `text` that `fits`: whole sentences when at least the first fits, else
// whole words (without a trailing ",", ";" or ":"), else the first word. Unchanged when it fits
// or there is no `fits`.
juce::String fitTextToSentence (const juce::String& text, const std::function<bool (const juce::String&)>& fits);

// "Could not read that file." when a file is at `path`; else "Moved or vanished; <what>.".
juce::String loadFailureText (const juce::String& path, const juce::String& what);

// The notice for a preset that stepping skipped: its name in double quotes and why nothing
// was loaded from it.
juce::String skipNotice (const juce::String& path);

// A file's last-write time in milliseconds since 1970; 0 when its attributes cannot be read.
juce::int64 fileModificationTimeMs (const juce::String& path);

#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "tests/support/SnapshotFile.h"

// PNG snapshots in the build folder, for a look by eye, and the palette of a phosphor made
// current as an editor in that theme would.

inline void useTheme (PhosphorThemeType type)
{
    PhosphorTheme theme;
    theme.setType (type);
    getCurrentPalette() = PhosphorPalette::fromTheme (theme);
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (writeSnapshot (image, name)) << name;
}

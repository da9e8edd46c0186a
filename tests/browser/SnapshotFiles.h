#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/V19FontLookAndFeel.h"
#include "tests/support/SnapshotFile.h"

// PNG snapshots in the build folder, for a look by eye, and the palette of a phosphor made
// current and the typefaces served as an editor in that theme would.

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

// While it lives, texts in JUCE's default sans-serif are drawn in the product's typefaces, as
// under an open editor; without it a picture of the browser alone shows the system's face.
struct ProductFonts
{
    ProductFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (fonts.get());
        juce::Typeface::clearTypefaceCache();
    }

    ~ProductFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    std::shared_ptr<V19FontLookAndFeel> fonts = getSharedV19FontLookAndFeel();
};

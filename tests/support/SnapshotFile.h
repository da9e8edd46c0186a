#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes `image` as <build>/snapshots/<name>.png for people to look at; true when written.
inline bool writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (V19_BUILD_DIR "/snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

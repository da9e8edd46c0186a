#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces embedded in the plug-in (resources/), each drawing the characters it lacks
// from the embedded DejaVu Sans Mono. Every call makes a new typeface object; keep the
// pointer rather than calling again per paint. Message thread.
namespace embeddedTypefaces
{
juce::Typeface::Ptr vt323();               // "VT323-Regular.ttf", the amber face and the default sans-serif
juce::Typeface::Ptr shareTechMono();       // "ShareTechMono-Regular.ttf", the green face
juce::Typeface::Ptr interSemiBoldItalic(); // "Inter-SemiBoldItalic.ttf", the default sans-serif's italic
} // namespace embeddedTypefaces

#include "editor/EmbeddedTypefaces.h"
#include "editor/FallbackTypeface.h"

#include "BinaryData.h"

namespace
{
// One embedded font file with its character map, read once per process.
struct FontResource
{
    FontResource (const char* fontData, int fontSize)
        : data (fontData), size ((size_t) fontSize), coverage (CharacterCoverage::fromFontData (fontData, (size_t) fontSize))
    {
    }

    juce::Typeface::Ptr makeTypeface() const { return juce::Typeface::createSystemTypefaceFor (data, size); }

    const char* data;
    size_t size;
    CharacterCoverage coverage;
};

juce::Typeface::Ptr makeWithFallback (const FontResource& font)
{
    static const FontResource fallback (V19Binary::DejaVuSansMono_ttf, V19Binary::DejaVuSansMono_ttfSize);

    return juce::Typeface::Ptr (new FallbackTypeface (font.makeTypeface(), font.coverage,
                                                      fallback.makeTypeface(), fallback.coverage));
}
} // namespace

namespace embeddedTypefaces
{
juce::Typeface::Ptr vt323()
{
    static const FontResource font (V19Binary::VT323Regular_ttf, V19Binary::VT323Regular_ttfSize);
    return makeWithFallback (font);
}

juce::Typeface::Ptr shareTechMono()
{
    static const FontResource font (V19Binary::ShareTechMonoRegular_ttf, V19Binary::ShareTechMonoRegular_ttfSize);
    return makeWithFallback (font);
}

juce::Typeface::Ptr interSemiBoldItalic()
{
    static const FontResource font (V19Binary::InterSemiBoldItalic_ttf, V19Binary::InterSemiBoldItalic_ttfSize);
    return makeWithFallback (font);
}
} // namespace embeddedTypefaces

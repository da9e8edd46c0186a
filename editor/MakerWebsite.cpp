#include "editor/MakerWebsite.h"

#include "processor/GlobalSettings.h"

#ifndef JucePlugin_ManufacturerWebsite
 #define JucePlugin_ManufacturerWebsite "https://quenmar.audio"
#endif

namespace
{
bool isUsableSite (const juce::URL& url)
{
    const auto scheme = url.getScheme().toLowerCase();
    return (scheme == "http" || scheme == "https") && url.getDomain().isNotEmpty()
           && ! url.toString (false).containsAnyOf (" \t\r\n\"<>\\");
}
} // namespace

juce::URL getBuiltInMakerWebsite()
{
    return juce::URL (JucePlugin_ManufacturerWebsite);
}

juce::URL getMakerWebsite()
{
    juce::String stored;
    if (auto settings = openGlobalSettings())
        stored = settings->getValue (makerWebsiteKey).trim();

    if (stored.isNotEmpty())
        if (const juce::URL site (stored); isUsableSite (site))
            return site;

    return getBuiltInMakerWebsite();
}

juce::URL getQuickGuidePage (const juce::URL& site)
{
    auto address = site.toString (false);
    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);
    return juce::URL (address + "/v19_zelna_quick_guide/");
}

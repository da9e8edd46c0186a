// The LV2 bundle's turtle files must name the URI the binary was built with, or hosts list the
// plug-in and then fail to open it.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
juce::File findInArtefacts (const juce::String& pattern)
{
    const auto found = juce::File (V19_BUILD_DIR).getChildFile ("V19Zelna_artefacts").findChildFiles (juce::File::findFiles, true, pattern);
    return found.isEmpty() ? juce::File() : found.getFirst();
}
} // namespace

TEST (Lv2Bundle, ManifestAndBinaryNameTheSameHttpsUri)
{
    const juce::String uri (JucePlugin_LV2URI);
    EXPECT_TRUE (uri.startsWith ("https://")) << uri;

    const auto manifest = findInArtefacts ("manifest.ttl");
    ASSERT_TRUE (manifest.existsAsFile()) << "build the V19Zelna_LV2 target first";
    EXPECT_TRUE (manifest.loadFileAsString().contains ("<" + uri + ">"));

    const auto binary = manifest.getSiblingFile ("libV19 Zelna.so");
    ASSERT_TRUE (binary.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (binary.loadFileAsData (bytes));

    const std::string haystack (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_NE (haystack.find (uri.toStdString()), std::string::npos);
}

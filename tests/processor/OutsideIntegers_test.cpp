#include "presets/AtomicXmlFile.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/CaseName.h"

#include <limits>

// Every integer that a host state or a preset file carries, fed texts that JUCE's own readers
// get wrong (undefined behaviour for the lowest int, silent wrapping beyond it), through the
// real restore and preset-load paths. Each must give a defined value or the field's default.
using namespace state_test;

namespace
{
constexpr int lagDefault = 8; // an instance that has not been prepared yet
constexpr int lagMax = 64;
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();

struct OutsideIntegerCase
{
    std::string name;
    const char* text;
    int windowWidth;
    bool linkOn;
    int linkLag;
    juce::int64 presetTime;
    int presetFormat;
};

class OutsideIntegers : public testing::TestWithParam<OutsideIntegerCase>
{
};

void setValue (juce::XmlElement& state, const juce::String& extraId, const juce::String& text)
{
    auto* child = entry (state, ids::extra, extraId);
    ASSERT_NE (child, nullptr) << extraId;
    child->setAttribute (ids::valueAttribute, text);
}
} // namespace

TEST_P (OutsideIntegers, HostStateFieldsReadDefinedValues)
{
    const auto& c = GetParam();
    const juce::String text (c.text);

    PluginProcessor source;
    const auto presetPath = writePreset ("Warm.V19Preset", { { ids::gain, 1.0f } });
    source.setLoadedPresetIdentity (presetPath, "Warm", 1234);
    source.setExtra (true, ids::linkState, ids::extra);
    PluginProcessorTestAccess::linkLag (source) = 12;
    source.parameters.state.setProperty (ids::windowWidth, 912, nullptr);

    auto xml = stateXml (source);
    ASSERT_NE (xml, nullptr);
    for (const auto& attribute : { ids::windowWidth, ids::loadedMtime, ids::versionCode })
    {
        ASSERT_TRUE (xml->hasAttribute (attribute)) << attribute;
        xml->setAttribute (attribute, text);
    }
    setValue (*xml, ids::linkState, text);
    setValue (*xml, ids::linkLag, text);

    PluginProcessor restored;
    restore (restored, blobOf (*xml));

    EXPECT_EQ (restored.savedWindowWidth.load(), c.windowWidth);
    EXPECT_EQ (restored.isKeyLinkOn(), c.linkOn);
    EXPECT_EQ (PluginProcessorTestAccess::linkLag (restored).load(), c.linkLag);
    EXPECT_EQ (restored.getLoadedPresetPath(), presetPath);
    EXPECT_EQ (restored.getLoadedPresetTime(), c.presetTime);
}

TEST_P (OutsideIntegers, PresetFileFieldsReadDefinedValues)
{
    const auto& c = GetParam();
    const juce::String text (c.text);

    juce::XmlElement root (ids::treeType);
    root.setAttribute ("fmt", text);
    auto* gain = root.createNewChildElement (ids::param);
    gain->setAttribute (ids::idAttribute, ids::gain);
    gain->setAttribute (ids::valueAttribute, 2.5);
    auto* version = root.createNewChildElement (ids::extra);
    version->setAttribute (ids::idAttribute, ids::versionCode);
    version->setAttribute (ids::valueAttribute, text);

    const auto path = writePreset ("Crafted.V19Preset", {});
    ASSERT_TRUE (writeXmlAtomically (path, root, 0, -1, false));

    PresetSnapshot snapshot;
    ASSERT_TRUE (PresetFile::read (path, snapshot));
    EXPECT_EQ (snapshot.fmt, c.presetFormat);

    PluginProcessor processor;
    ASSERT_TRUE (processor.presetSession().loadPresetFile (path));
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 2.5f);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, OutsideIntegers,
    testing::Values (
        //                  name                    text                     width  link   lag         time          fmt
        OutsideIntegerCase { "lowest_int", "-2147483648", 0, false, lagDefault, intMin, intMin },
        OutsideIntegerCase { "above_int", "2147483648", 16384, false, lagMax, 2147483648LL, intMax },
        OutsideIntegerCase { "twenty_nines", "99999999999999999999", 16384, false, lagMax, int64Max, intMax },
        OutsideIntegerCase { "minus_zero", "-0", 0, false, lagDefault, 0, 0 },
        OutsideIntegerCase { "leading_space", " 7", 390, false, lagDefault, 7, 7 },
        OutsideIntegerCase { "trailing_text", "7x", 390, false, lagDefault, 7, 7 },
        OutsideIntegerCase { "empty", "", 0, false, lagDefault, 0, 1 },
        OutsideIntegerCase { "lowest_int64", "-9223372036854775808", 0, false, lagDefault, int64Min, intMin },
        OutsideIntegerCase { "one", "1", 390, true, lagDefault, 1, 1 },
        OutsideIntegerCase { "usual", "20", 390, false, 20, 20, 20 },
        OutsideIntegerCase { "stored_width", "912", 912, false, lagMax, 912, 912 }),
    CaseName());

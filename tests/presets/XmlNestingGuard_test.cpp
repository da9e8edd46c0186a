#include <clocale>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/AtomicXmlFile.h"
#include "presets/XmlBlob.h"
#include "presets/XmlNestingGuard.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
int depthOf (const std::string& text) { return xmlNestingDepth (text.data(), (int) text.size()); }

std::string repeated (const std::string& unit, int times)
{
    std::string s;
    s.reserve (unit.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// One way of opening a level that a naive "<letter ... />" count misses or miscounts.
struct NestingVariant
{
    const char* name;
    std::string open;                      // opens one level
    std::string close;                     // closes it again
    const char* characterLocale = nullptr; // JUCE's letter and blank tests follow LC_CTYPE
};

// Sets LC_CTYPE for one test and puts the old one back.
struct ScopedCharacterLocale
{
    explicit ScopedCharacterLocale (const char* name)
    {
        if (name != nullptr)
        {
            previous = std::setlocale (LC_CTYPE, nullptr);
            changed = std::setlocale (LC_CTYPE, name) != nullptr;
        }
    }

    ~ScopedCharacterLocale()
    {
        if (changed)
            std::setlocale (LC_CTYPE, previous.c_str());
    }

    std::string previous;
    bool changed = false;
};

void PrintTo (const NestingVariant& v, std::ostream* os) { *os << v.name; }

std::string nested (const NestingVariant& v, int levels)
{
    return declaration + repeated (v.open, levels) + repeated (v.close, levels);
}

const NestingVariant structuralVariants[] = {
    { "letters", "<a>", "</a>" },
    { "self_close_in_comment", "<a><!-- /> -->", "</a>" },
    { "self_close_in_attribute", "<a v=\"/>\">", "</a>" },
    { "self_close_in_single_quotes", "<a v='/>'>", "</a>" },
    { "self_close_in_text", "<a>/>", "</a>" },
    { "self_close_in_cdata", "<a><![CDATA[/>]]>", "</a>" },
    { "comment_inside_start_tag", "<a <!-- /> -->>", "</a>" },
    { "underscore_name", "<_>", "</_>" },
    { "digit_name", "<1>", "</1>" },
    { "colon_name", "<:>", "</:>" },
    { "dash_name", "<->", "</->" },
    { "dot_name", "<.>", "</.>" },
    { "blank_before_name", "< a>", "</a>" },
    { "tab_and_newline_before_name", "<\t\na>", "</a>" },
    { "comment_before_name", "<<!---->a>", "</a>" },
    { "accented_name", "<\xc3\xa9>", "</\xc3\xa9>", "C.UTF-8" },
    { "ideographic_blank_before_name", "<\xe3\x80\x80"
                                       "a>",
      "</a>", "C.UTF-8" },
};

class NestingGuardVariants : public ::testing::TestWithParam<NestingVariant>
{};

// The guard counts exactly as deep as JUCE nests, so 64 levels still read and 65 do not.
TEST_P (NestingGuardVariants, CountsTheLevelsJuceOpens)
{
    const auto& v = GetParam();
    ScopedCharacterLocale locale (v.characterLocale);
    if (v.characterLocale != nullptr && ! locale.changed)
        GTEST_SKIP() << "no " << v.characterLocale << " locale here";

    const auto at64 = nested (v, 64);
    EXPECT_EQ (depthOf (at64), 64);

    auto parsed = juce::parseXML (juce::String::fromUTF8 (at64.data(), (int) at64.size()));
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (elementDepth (*parsed), 64);

    EXPECT_NE (xmlFromGuardedBlob (blobOf (at64).data(), blobOf (at64).size(), maxPresetFileBytes), nullptr);
    EXPECT_EQ (xmlFromGuardedBlob (blobOf (nested (v, 65)).data(), blobOf (nested (v, 65)).size(), maxPresetFileBytes), nullptr);
}

// 50,000 levels overflow JUCE's recursive parser on Linux; the guard refuses them before it runs.
TEST_P (NestingGuardVariants, RefusesFiftyThousandLevels)
{
    const auto& v = GetParam();
    ScopedCharacterLocale locale (v.characterLocale);
    EXPECT_GT (depthOf (nested (v, 50000)), maxXmlNestingDepth);

    const auto unclosed = blobOf (declaration + repeated (v.open, 50000));
    ASSERT_LE (unclosed.size(), maxPresetFileBytes);
    EXPECT_EQ (xmlFromGuardedBlob (unclosed.data(), unclosed.size(), maxPresetFileBytes), nullptr);

    ScratchBank bank;
    const auto path = bank.path ("Deep.V19Preset");
    writeBytes (path, unclosed.data(), unclosed.size());
    EXPECT_EQ (readXmlFileGuarded (path), nullptr);
}

// The premise of the test above: unguarded, JUCE's parser does run out of stack on these.
TEST_P (NestingGuardVariants, WouldOverflowJuceWithoutTheGuard)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& v = GetParam();
    const auto text = declaration + repeated (v.open, 50000);

    EXPECT_DEATH (
        {
            ScopedCharacterLocale locale (v.characterLocale);
            auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            std::printf ("parsed: %d\n", xml != nullptr);
        },
        "");
}

INSTANTIATE_TEST_SUITE_P (Structure, NestingGuardVariants, ::testing::ValuesIn (structuralVariants),
                          [] (const auto& c) { return std::string (c.param.name); });

// Texts that JUCE never writes and that would let its reader nest where a scan sees nothing.
struct UnsafeText
{
    const char* name;
    std::string text;
};

void PrintTo (const UnsafeText& u, std::ostream* os) { *os << u.name; }

std::string entityOfNestedElements()
{
    return declaration + "<!DOCTYPE r [<!ENTITY e \"" + repeated ("<a>", 50000) + "\">]><r>&e;</r>";
}

const UnsafeText unsafeTexts[] = {
    { "doctype_entity", entityOfNestedElements() },
    // JUCE decodes the overlong form C0 BC as "<".
    { "overlong_less_than", declaration + "<r>" + repeated ("\xc0\xbc"
                                                            "a>",
                                                            50000) },
    // An unknown entity makes JUCE skip to the next ";", closing tags included.
    { "closing_tags_inside_an_entity", declaration + "<r>" + repeated ("<a>&q</a>;", 50000) },
    { "doctype_small", declaration + "<!DOCTYPE r><r/>" },
    { "entity_swallowing_a_quote", declaration + "<r>" + repeated ("<a v=\"&#x\"/>\">", 50000) },
    // JUCE's reader never returns from this one: it steps back to before the instruction.
    { "instruction_before_text", declaration + "<r><?p?>text</r>" },
    { "instruction_after_text", declaration + "<r>a<!-- c --><?p?> b</r>" },
    { "lone_continuation_byte", declaration + "<r>\x80</r>" },
    { "truncated_sequence", declaration + "<r>\xe2\x82</r>" },
    { "five_byte_lead", declaration + "<r>\xf8\x88\x80\x80\x80</r>" },
    { "bare_ampersand", declaration + "<r>a & b</r>" },
    { "reference_past_unicode", declaration + "<r>&#x110000;</r>" },
};

class NestingGuardUnsafeText : public ::testing::TestWithParam<UnsafeText>
{};

TEST_P (NestingGuardUnsafeText, IsRefusedWithoutParsing)
{
    const auto& text = GetParam().text;
    EXPECT_EQ (depthOf (text), unsafeXmlDepth);

    const auto blob = blobOf (text);
    EXPECT_EQ (xmlFromGuardedBlob (blob.data(), blob.size(), maxPresetFileBytes), nullptr);

    ScratchBank bank;
    const auto path = bank.path ("Unsafe.V19Preset");
    writeBytes (path, blob.data(), blob.size());
    EXPECT_EQ (readXmlFileGuarded (path), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Text, NestingGuardUnsafeText, ::testing::ValuesIn (unsafeTexts),
                          [] (const auto& c) { return std::string (c.param.name); });

// The first three texts above nest 50,000 levels deep in JUCE's reader although a plain scan
// of the bytes sees no such nesting; unguarded, they overflow its stack.
class UnsafeTextOverflowsJuce : public ::testing::TestWithParam<UnsafeText>
{};

TEST_P (UnsafeTextOverflowsJuce, WithoutTheGuard)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& text = GetParam().text;
    EXPECT_DEATH (
        {
            auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            std::printf ("parsed: %d\n", xml != nullptr);
        },
        "");
}

INSTANTIATE_TEST_SUITE_P (Text, UnsafeTextOverflowsJuce, ::testing::ValuesIn (unsafeTexts, unsafeTexts + 3),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace

TEST (XmlNestingDepth, ExamplesOfTheFormat)
{
    EXPECT_EQ (depthOf ("<a><b/></a>"), 2);
    EXPECT_EQ (depthOf (repeated ("<a>", 65)), 65);
    EXPECT_EQ (depthOf ("<a x=\"1\" y='2'/><b/><c></c>"), 1);
    EXPECT_EQ (depthOf ("<a><b></b><c><d/></c></a>"), 3);
    EXPECT_EQ (depthOf ("</a></a><b>"), 1); // never below zero
    EXPECT_EQ (depthOf (""), 0);
    EXPECT_EQ (depthOf ("<?xml version=\"1.0\"?><?other?><a/>"), 1); // instructions before the root are fine
    EXPECT_EQ (depthOf ("<r>&amp;&LT;&quot;&apos;&gt;&#10;&#x1F3B5;</r>"), 1);
}

TEST (XmlNestingDepth, ReadsOnlyTheTextOfABlob)
{
    // The header's length byte 0x3c is "<", 0x26 is "&": neither counts.
    std::string text = "<a/>" + std::string (0x3c - 4, ' ');
    auto blob = blobOf (text);
    EXPECT_EQ (depthOf (blob), 1);

    text = "<a/>" + std::string (0x26 - 4, ' ');
    EXPECT_EQ (depthOf (blobOf (text)), 1);

    // Bytes after the stated length, and after a zero byte, are not JUCE's text.
    blob = blobOf ("<a/>") + repeated ("<b>", 100);
    EXPECT_EQ (depthOf (blob), 1);
    const std::string withZero = std::string ("<a/>") + '\0' + repeated ("<b>", 100);
    EXPECT_EQ (depthOf (withZero), 1);
}

TEST (XmlNestingDepth, JuceWrittenTextIsAlwaysAccepted)
{
    juce::XmlElement root ("V19Zelna");
    auto* child = root.createNewChildElement ("EXTRA");
    juce::String awkward;
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
        awkward += c;
    awkward << juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\x9b <!DOCTYPE & \"'/> ]]> -->"));
    child->setAttribute ("value", awkward);
    child->addTextElement (awkward);
    root.createNewChildElement ("x")->createNewChildElement ("y")->addTextElement ("</x>");

    const auto blob = xmlToBlob (root);
    EXPECT_EQ (xmlNestingDepth (static_cast<const char*> (blob.getData()), (int) blob.getSize()), 3);

    const auto back = xmlFromGuardedBlob (blob.getData(), blob.getSize(), maxPresetFileBytes);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getChildByName ("EXTRA")->getStringAttribute ("value"), awkward);
}

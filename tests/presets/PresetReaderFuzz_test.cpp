// A bounded, seeded fuzz run over the preset reader: byte mutations and markup splices of real
// preset files, each read from memory and (fewer) from disk. The run is deterministic, so a
// failure repeats; under the sanitizer build it also catches overflows and leaks.
#include <gtest/gtest.h>
#include <cmath>
#include <random>

#include "presets/AtomicXmlFile.h"
#include "presets/PresetFile.h"
#include "presets/XmlBlob.h"
#include "presets/XmlNestingGuard.h"
#include "processor/StringIds.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
std::vector<std::string> seedFiles()
{
    std::vector<std::string> seeds;

    PresetSnapshot s;
    s.note = juce::String (juce::CharPointer_UTF8 ("Warm \xe2\x80\x94 bus <&> \"quoted\" \xf0\x9f\x8e\x9b"));
    s.tags = { "warm", "bus" };
    s.params = { { ids::gain, 2.5f }, { ids::ceiling, -1.0f }, { ids::bypass, 0.0f } };
    s.extras = { { ids::grStripMaxRange, "-6" } };

    juce::XmlElement root (ids::treeType);
    root.setAttribute ("fmt", 1);
    for (auto& [id, value] : s.params)
    {
        auto* p = root.createNewChildElement (ids::param);
        p->setAttribute ("id", id);
        p->setAttribute ("value", (double) value);
    }
    for (auto& [key, value] : std::map<juce::String, juce::String> { { ids::presetNote, s.note }, { ids::presetTags, "warm, bus" } })
    {
        auto* e = root.createNewChildElement (ids::extra);
        e->setAttribute ("id", key);
        e->setAttribute ("value", value);
    }
    const auto blob = xmlToBlob (root);
    seeds.emplace_back (static_cast<const char*> (blob.getData()), blob.getSize());

    seeds.push_back (blobOf ("<?xml version=\"1.0\"?><V19Zelna fmt=\"1\"><a><b x='1'/><!-- c --><![CDATA[d]]><?e?></a></V19Zelna>"));
    seeds.push_back (blobOf ("<V19Zelna><PARAM id=\"qm_v19_gain_s\" value=\"1e300\"/><EXTRA id=\"qm_v19_presettags\" value=\",,\"/></V19Zelna>"));
    return seeds;
}

const char* const splices[] = { "<", ">", "</", "/>", "<a>", "</a>", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "\"",
                                "'", "=", "&", "&amp;", "&#x3c;", "&q", ";", "<!DOCTYPE", " ", "\xc0\xbc", "\xe2\x82",
                                "\xf0\x9f", "\x80", "" /* a zero byte */, "<_>", "< a>", "<PARAM id=\"x\" value=\"nan\"/>" };

class Mutator
{
public:
    explicit Mutator (uint32_t seed) : random (seed) {}

    std::string mutate (std::string bytes)
    {
        const int rounds = 1 + (int) pick (2);
        for (int r = 0; r < rounds; ++r)
        {
            switch (pick (7))
            {
                case 0:
                    if (! bytes.empty())
                        bytes[pick (bytes.size())] = (char) pick (256);
                    break;
                case 1: bytes.insert (pick (bytes.size() + 1), spliceText()); break;
                case 2:
                    if (! bytes.empty())
                    {
                        const auto at = pick (bytes.size());
                        bytes.erase (at, 1 + pick (16));
                    }
                    break;
                case 3: repeatRange (bytes); break;
                case 4: setLength (bytes); break;
                case 5:
                    if (! bytes.empty())
                        bytes.resize (pick (bytes.size()));
                    break;
                default: bytes.insert (pick (bytes.size() + 1), std::string (1 + pick (8), (char) pick (256))); break;
            }
        }
        return bytes;
    }

private:
    std::mt19937 random;

    size_t pick (size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t> (0, n - 1) (random); }

    std::string spliceText()
    {
        const auto& s = splices[pick (std::size (splices))];
        return s[0] == '\0' ? std::string (1, '\0') : std::string (s);
    }

    // Deep nesting comes from repeating a piece many times.
    void repeatRange (std::string& bytes)
    {
        if (bytes.size() < 2)
            return;
        const auto at = pick (bytes.size());
        const auto length = 1 + pick (std::min<size_t> (12, bytes.size() - at));
        const auto piece = pick (3) == 0 ? spliceText() : bytes.substr (at, length);
        const auto times = 1 + pick (pick (2) == 0 ? 100 : 60000);
        std::string run;
        for (size_t i = 0; i < times && run.size() + bytes.size() < maxPresetFileBytes + 64; ++i)
            run += piece;
        bytes.insert (at, run);
    }

    void setLength (std::string& bytes)
    {
        if (bytes.size() < 8)
            return;
        const uint32_t choices[] = { 0u, 0x80000000u, (uint32_t) bytes.size(), (uint32_t) bytes.size() - 9,
                                     (uint32_t) pick (bytes.size()), (uint32_t) random() };
        const auto n = choices[pick (std::size (choices))];
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) (4 + i)] = (char) ((n >> (8 * i)) & 0xff);
    }
};

void checkSnapshot (const PresetSnapshot& s)
{
    for (auto& [id, value] : s.params)
    {
        EXPECT_FALSE (id.isEmpty());
        EXPECT_TRUE (std::isfinite (value)) << id;
    }
    EXPECT_LE (s.note.length(), 800);
    for (auto& tag : s.tags)
        EXPECT_EQ (tag, tag.trim());
}
} // namespace

TEST (PresetReaderFuzz, MutatedFilesNeverCrashAndReadSafely)
{
    constexpr int iterations = 20000;
    constexpr int everyNthFromDisk = 8;

    ScratchBank bank;
    const auto path = bank.path ("Fuzz.V19Preset");
    const auto seeds = seedFiles();
    Mutator mutator (0x5eed19u);
    std::string current = seeds[0];
    int accepted = 0;

    for (int i = 0; i < iterations; ++i)
    {
        if (i % 4 == 0)
            current = seeds[(size_t) i / 4 % seeds.size()];

        const auto bytes = mutator.mutate (current);
        if (bytes.size() <= maxPresetFileBytes && bytes.size() > 8)
            current = bytes; // keep walking from the mutated file

        const auto depth = xmlNestingDepth (bytes.data(), (int) bytes.size());
        if (const auto xml = xmlFromGuardedBlob (bytes.data(), bytes.size(), maxPresetFileBytes))
        {
            ++accepted;
            ASSERT_LE (depth, maxXmlNestingDepth);
            ASSERT_LE (elementDepth (*xml), depth) << "the guard counted fewer levels than JUCE built in: "
                                                   << juce::String::fromUTF8 (bytes.data() + 8, (int) bytes.size() - 8);
        }

        if (i % everyNthFromDisk == 0)
        {
            writeBytes (path, bytes.data(), bytes.size());
            PresetSnapshot out;
            if (PresetFile::read (path, out))
                checkSnapshot (out);
        }
    }

    // The run must reach the parser, not only be refused at the door.
    EXPECT_GT (accepted, iterations / 20);
}

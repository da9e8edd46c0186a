#include <gtest/gtest.h>

#include "presets/AtomicXmlFile.h"
#include "presets/XmlBlob.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><V19Zelna fmt=\"1\"/>";

std::string withLength (std::string blob, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        blob[(size_t) (4 + i)] = (char) ((n >> (8 * i)) & 0xff);
    return blob;
}

bool reads (const std::string& blob)
{
    return xmlFromGuardedBlob (blob.data(), blob.size(), maxPresetFileBytes) != nullptr;
}

struct BlobCase
{
    const char* name;
    std::string blob;
    bool readable;
};

void PrintTo (const BlobCase& c, std::ostream* os) { *os << c.name; }

class BlobHeader : public ::testing::TestWithParam<BlobCase>
{};

const BlobCase blobCases[] = {
    { "as_written", blobOf (text), true },
    { "empty", "", false },
    { "header_only", blobOf (text).substr (0, 8), false },
    { "eight_bytes_and_zero", withLength (blobOf (""), 0), false },
    { "truncated_inside_the_xml", blobOf (text).substr (0, 30), false },
    { "wrong_magic", "VC3!" + blobOf (text).substr (4), false },
    { "length_zero", withLength (blobOf (text), 0), false },
    { "length_with_top_bit", withLength (blobOf (text), 0x80000000u | (uint32_t) text.size()), false },
    // JUCE takes min (n, size - 8) bytes: a length past the end reads what is there.
    { "length_past_the_end", withLength (blobOf (text), 100000), true },
    { "length_past_the_end_of_cut_xml", withLength (blobOf (text).substr (0, 40), 100000), false },
    { "no_zero_byte", blobOf (text).substr (0, 8 + text.size()), true },
    { "length_shorter_than_the_xml", withLength (blobOf (text), 20), false },
};

TEST_P (BlobHeader, ReadsOnlyWhatJuceWrote)
{
    EXPECT_EQ (reads (GetParam().blob), GetParam().readable);

    // The same through a file.
    ScratchBank bank;
    const auto path = bank.path ("Blob.V19Preset");
    writeText (path, GetParam().blob);
    EXPECT_EQ (readXmlFileGuarded (path) != nullptr, GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P (Cases, BlobHeader, ::testing::ValuesIn (blobCases),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace

TEST (XmlBlob, WritesJucesContainer)
{
    juce::XmlElement root ("V19Zelna");
    root.setAttribute ("fmt", 1);
    const auto blob = xmlToBlob (root);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::string ((const char*) bytes, 4), "VC2!");
    const auto n = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    EXPECT_EQ (n, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const std::string xmlText ((const char*) bytes + 8, n);
    EXPECT_EQ (xmlText.rfind ("<?xml", 0), 0u);
    EXPECT_EQ (xmlText.find ('\n'), std::string::npos);
}

TEST (XmlBlob, SizeLimitIsTheCallers)
{
    const auto blob = blobOf (text);
    EXPECT_NE (xmlFromGuardedBlob (blob.data(), blob.size(), blob.size()), nullptr);
    EXPECT_EQ (xmlFromGuardedBlob (blob.data(), blob.size(), blob.size() - 1), nullptr);
    EXPECT_EQ (xmlFromGuardedBlob (nullptr, 10, 100), nullptr);
}

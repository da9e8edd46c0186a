#include "editor/CharacterCoverage.h"

#include <gtest/gtest.h>

#include <vector>

TEST (CharacterCoverage, DataThatIsNoFontGivesAnEmptyCoverage)
{
    EXPECT_TRUE (CharacterCoverage::fromFontData (nullptr, 100).isEmpty());

    const std::vector<uint8_t> tooShort { 0, 1, 0, 0, 0, 9 };
    EXPECT_TRUE (CharacterCoverage::fromFontData (tooShort.data(), tooShort.size()).isEmpty());

    // A table directory that points past the end of the data.
    std::vector<uint8_t> dangling (28, 0);
    dangling[5] = 1; // one table
    const uint8_t record[] = { 'c', 'm', 'a', 'p', 0, 0, 0, 0, 0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 4 };
    std::copy (std::begin (record), std::end (record), dangling.begin() + 12);
    EXPECT_TRUE (CharacterCoverage::fromFontData (dangling.data(), dangling.size()).isEmpty());
}

TEST (CharacterCoverage, ReadsTheRangesOfAFormatFourMap)
{
    // One cmap table with a (3, 1) format-4 subtable: 'A'..'C' by delta, U+2192 by the glyph
    // array, and the closing 0xFFFF segment.
    const std::vector<uint8_t> font {
        0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,                       // offset table, one table
        'c', 'm', 'a', 'p', 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 60, // record: cmap at 28
        0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0, 12,                      // cmap header, (3,1) at +12
        0, 4, 0, 48, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0,                // format 4, 3 segments
        0x00, 0x43, 0x21, 0x92, 0xff, 0xff,                       // end codes
        0, 0,                                                     // pad
        0x00, 0x41, 0x21, 0x92, 0xff, 0xff,                       // start codes
        0xff, 0xc1, 0x00, 0x00, 0x00, 0x01,                       // deltas: 'A' -> 2
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00,                       // range offsets: U+2192 via array
        0x00, 0x07,                                               // glyph array: U+2192 -> 7
    };

    const auto coverage = CharacterCoverage::fromFontData (font.data(), font.size());
    EXPECT_TRUE (coverage.containsAll ("ABC"));
    EXPECT_TRUE (coverage.contains (0x2192));
    EXPECT_FALSE (coverage.contains ('D'));
    EXPECT_FALSE (coverage.contains ('@'));
    EXPECT_FALSE (coverage.contains (0xffff));
}

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

// Which Unicode characters a TrueType font maps to a real glyph, read from the font file's
// character map. JUCE 7 gives no way to ask a typeface this (a missing character quietly turns
// into the font's empty "missing" glyph), and the editor's fonts need it to pick a fallback.
// Immutable once built; safe to read from any thread.
class CharacterCoverage
{
public:
    CharacterCoverage() = default;

    // Reads the Unicode subtables (formats 4 and 12) of a TrueType or OpenType file. A file
    // that cannot be read gives an empty coverage.
    static CharacterCoverage fromFontData (const void* data, size_t numBytes);

    bool contains (juce::juce_wchar character) const noexcept;
    bool containsAll (const juce::String& text) const noexcept;
    bool isEmpty() const noexcept { return ranges.empty(); }

private:
    void add (uint32_t first, uint32_t last);
    void mergeRanges();

    std::vector<std::pair<uint32_t, uint32_t>> ranges; // inclusive, sorted and disjoint after reading
};

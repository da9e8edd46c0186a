#include "editor/CharacterCoverage.h"

#include <algorithm>

namespace
{
// Big-endian reads that refuse to leave the file.
struct FontBytes
{
    const uint8_t* data;
    size_t size;

    bool has (size_t offset, size_t count) const noexcept { return offset <= size && count <= size - offset; }
    uint16_t u16 (size_t offset) const noexcept { return has (offset, 2) ? (uint16_t) ((data[offset] << 8) | data[offset + 1]) : 0; }
    uint32_t u32 (size_t offset) const noexcept { return ((uint32_t) u16 (offset) << 16) | u16 (offset + 2); }
};

constexpr uint32_t cmapTag = 0x636d6170; // 'cmap'

size_t findTable (const FontBytes& font, uint32_t tag)
{
    const auto numTables = font.u16 (4);

    for (size_t i = 0; i < numTables; ++i)
    {
        const size_t record = 12 + i * 16;

        if (! font.has (record, 16))
            break;

        if (font.u32 (record) == tag)
            return font.u32 (record + 8);
    }

    return 0;
}

bool isUnicodeEncoding (uint16_t platform, uint16_t encoding)
{
    return platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
}
} // namespace

CharacterCoverage CharacterCoverage::fromFontData (const void* data, size_t numBytes)
{
    CharacterCoverage coverage;

    if (data == nullptr)
        return coverage;

    const FontBytes font { static_cast<const uint8_t*> (data), numBytes };
    const size_t cmap = findTable (font, cmapTag);

    if (cmap == 0 || ! font.has (cmap, 4))
        return coverage;

    const auto numSubtables = font.u16 (cmap + 2);

    for (size_t i = 0; i < numSubtables; ++i)
    {
        const size_t record = cmap + 4 + i * 8;

        if (! font.has (record, 8) || ! isUnicodeEncoding (font.u16 (record), font.u16 (record + 2)))
            continue;

        const size_t table = cmap + font.u32 (record + 4);
        const auto format = font.u16 (table);

        if (format == 4 && font.has (table, 14))
        {
            const size_t segments = font.u16 (table + 6) / 2u;
            const size_t ends = table + 14, starts = ends + segments * 2 + 2;
            const size_t deltas = starts + segments * 2, rangeOffsets = deltas + segments * 2;

            for (size_t s = 0; s < segments && font.has (rangeOffsets + s * 2, 2); ++s)
            {
                const uint32_t first = font.u16 (starts + s * 2), last = font.u16 (ends + s * 2);
                const auto delta = font.u16 (deltas + s * 2);
                const auto rangeOffset = font.u16 (rangeOffsets + s * 2);

                for (uint32_t c = first; c <= last && c != 0xffff; ++c)
                {
                    uint16_t glyph = 0;

                    if (rangeOffset == 0)
                    {
                        glyph = (uint16_t) (c + delta);
                    }
                    else
                    {
                        const size_t at = rangeOffsets + s * 2 + rangeOffset + (c - first) * 2;

                        if (font.has (at, 2) && font.u16 (at) != 0)
                            glyph = (uint16_t) (font.u16 (at) + delta);
                    }

                    if (glyph != 0)
                        coverage.add (c, c);
                }
            }
        }
        else if (format == 12 && font.has (table, 16))
        {
            const auto groups = font.u32 (table + 12);

            for (size_t g = 0; g < groups && font.has (table + 16 + g * 12, 12); ++g)
            {
                const size_t group = table + 16 + g * 12;
                const auto first = font.u32 (group), last = font.u32 (group + 4);
                const auto startGlyph = font.u32 (group + 8);

                if (first <= last && last <= 0x10ffff)
                    coverage.add (startGlyph == 0 ? first + 1 : first, last);
            }
        }
    }

    coverage.mergeRanges();
    return coverage;
}

void CharacterCoverage::add (uint32_t first, uint32_t last)
{
    if (first > last)
        return;

    if (! ranges.empty() && ranges.back().second + 1 == first)
        ranges.back().second = last;
    else
        ranges.emplace_back (first, last);
}

void CharacterCoverage::mergeRanges()
{
    std::sort (ranges.begin(), ranges.end());
    std::vector<std::pair<uint32_t, uint32_t>> merged;

    for (const auto& range : ranges)
    {
        if (! merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = std::max (merged.back().second, range.second);
        else
            merged.push_back (range);
    }

    ranges = std::move (merged);
}

bool CharacterCoverage::contains (juce::juce_wchar character) const noexcept
{
    const auto c = (uint32_t) character;
    auto it = std::upper_bound (ranges.begin(), ranges.end(), c,
                                [] (uint32_t value, const auto& range) { return value < range.first; });

    return it != ranges.begin() && c <= std::prev (it)->second;
}

bool CharacterCoverage::containsAll (const juce::String& text) const noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! contains (p.getAndAdvance()))
            return false;

    return true;
}

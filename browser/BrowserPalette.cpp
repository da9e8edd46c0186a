#include "browser/BrowserPalette.h"

#include <array>

// Until the editor's palette is in place, the browser paints with the palette's default table.
namespace
{
juce::Colour defaultEntry (int index)
{
    static const std::array<std::pair<int, juce::uint32>, 23> table { {
        { 3, 0xFF342B25 }, { 4, 0xFF2E2620 }, { 5, 0xFF3F352C }, { 7, 0xFF453A31 }, { 8, 0xFF16160F },
        { 10, 0x0FFFFFFF }, { 13, 0xFF453A31 }, { 14, 0xFF54473C }, { 23, 0xFFE4DCCF }, { 24, 0xFFA2968A },
        { 26, 0xCCA2968A }, { 27, 0xFFD9B36A }, { 28, 0xFFE4DCCF }, { 48, 0xFFA05A14 }, { 50, 0xFFE8A83C },
        { 53, 0x38A05A14 }, { 54, 0x4CA05A14 }, { 69, 0xFF6B5A4B }, { 73, 0xFF655547 }, { 0, 0xFF1B1B1D },
        { 15, 0xFF000000 }, { 70, 0x736B5A4B }, { 33, 0x8CFFFFFF },
    } };
    for (const auto& [entry, argb] : table)
        if (entry == index)
            return juce::Colour (argb);
    return juce::Colours::magenta;
}
} // namespace

void activateBrowserPalette (const juce::Component*) {}

juce::Colour browserColour (int index) { return defaultEntry (index); }

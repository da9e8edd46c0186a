#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"

#include <cmath>

namespace
{
constexpr int maxContrastSteps = 200;
constexpr double minimumContrastRatio = 4.65;

// What a colour becomes shown on a near-opaque backdrop: white under `colour` at 92 % of its alpha.
juce::Colour onBackdrop (juce::Colour colour)
{
    const auto alpha = (juce::uint8) juce::jmin (255, (int) std::lround (colour.getAlpha() * 0.92));
    return juce::Colours::white.overlaidWith (colour.withAlpha (alpha));
}

double linearChannel (juce::uint8 byte)
{
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
}
} // namespace

const std::array<juce::uint32, PhosphorPalette::numEntries> PhosphorPalette::defaultValues {
    0xFF1B1B1D,
    0xFF3A3029,
    0xFF2A231D,
    0xFF342B25,
    0xFF2E2620,
    0xFF3F352C,
    0xFF342B25,
    0xFF453A31,
    0xFF16160F,
    0x9E000000,
    0x0FFFFFFF,
    0xFF332A24,
    0xFF1E1813,
    0xFF453A31,
    0xFF54473C,
    0xFF000000,
    0x14FFFFFF,
    0x1CFFFFFF,
    0x2BFFFFFF,
    0x3DFFFFFF,
    0x0DFFFFFF,
    0xFFC9C9C9,
    0xFF797979,
    0xFFE4DCCF,
    0xFFA2968A,
    0x8CA2968A,
    0xCCA2968A,
    0xFFD9B36A,
    0xFFE4DCCF,
    0xFF1A1A16,
    0xFF8A8A82,
    0xFFFFFFFF,
    0xBFFFFFFF,
    0x8CFFFFFF,
    0xFFFFFFFF,
    0xFFFFFFFF,
    0xFFFFFFFF,
    0xFFFFFFFF,
    0x66FFFFFF,
    0xFFFFFFFF,
    0xBFFFFFFF,
    0xA6FFFFFF,
    0xFFFFFFFF,
    0xFFFF0000,
    0xFFA17900,
    0xFF000000,
    0xFF000000,
    0xFFFFFFFF,
    0xFFA05A14,
    0x00000000,
    0xFFE8A83C,
    0xFFE8A83C,
    0xFFFFA500,
    0x38A05A14,
    0x4CA05A14,
    0xFF443A32,
    0x38A05A14,
    0x66A05A14,
    0xFF55524A,
    0x33000000,
    0x33000000,
    0x8C000000,
    0x4CFFFFFF,
    0x59FFA500,
    0xFFFF0000,
    0xFF009500,
    0xFFADFF2F,
    0xFF006400,
    0xFF8B0000,
    0xFF6B5A4B,
    0x736B5A4B,
    0xFF7E6F62,
    0xFF322A23,
    0xFF655547,
    0xFF3F3F3A,
    0x40FFFFFF,
    0x8CFFFFFF,
    0x66FFFFFF,
    0x29FFFFFF,
    0x73FFFFFF,
    0xFF000000,
    0xFFFF0000,
};

PhosphorPalette::PhosphorPalette()
{
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = juce::Colour (defaultValues[i]);

    deriveVariants (juce::Colours::white, juce::Colours::white);
    entries[45] = juce::Colours::black;
}

PhosphorPalette PhosphorPalette::fromTheme (const PhosphorTheme& theme)
{
    PhosphorPalette p;
    const auto b = theme.getBackground();
    const auto frame = theme.getColour (glow::frame), secondary = theme.getColour (glow::secondary), accent = theme.getColour (glow::accent);
    const auto text = theme.getColour (glow::primary), lit = theme.getColour (glow::lit);
    auto mix = [&] (float proportion) { return b.interpolatedWith (text, proportion); };

    p[paletteEntry::background] = b;
    p[1] = mix (0.10f);
    p[2] = mix (0.05f);
    p[paletteEntry::panelFill] = mix (0.08f);
    p[paletteEntry::browserPanelFill] = mix (0.06f);
    p[paletteEntry::fieldFill] = mix (0.03f);
    p[paletteEntry::browserButtonFill] = mix (0.14f);
    p[paletteEntry::recessedFill] = b;
    p[11] = mix (0.08f);
    p[12] = mix (0.04f);
    p[paletteEntry::buttonFill] = mix (0.14f);
    p[paletteEntry::buttonFillOn] = mix (0.22f);
    p[paletteEntry::shade] = juce::Colours::black;
    p[paletteEntry::dimText] = secondary;
    p[paletteEntry::text] = text;
    p[paletteEntry::titleText] = text;
    p[paletteEntry::buttonText] = text;
    p[29] = b;
    p[30] = secondary.interpolatedWith (b, 0.4f);
    p[paletteEntry::accent] = accent;
    p[paletteEntry::bright] = lit;
    p[58] = mix (0.25f);
    p[paletteEntry::outline] = frame;
    p[paletteEntry::presetBarOutline] = frame;
    p[74] = mix (0.12f);

    p.deriveVariants (text, lit);
    p[paletteEntry::link] = text;

    const auto c1 = onBackdrop (p[paletteEntry::shade]);
    p[34] = ensureContrast (p[34], c1);
    const auto c2 = c1.overlaidWith (p[19]);
    p[37] = ensureContrast (p[37], c2);

    p[paletteEntry::link] = contrastSafeColour (theme);
    return p;
}

void PhosphorPalette::deriveVariants (juce::Colour a, juce::Colour b)
{
    auto& e = entries;
    auto alphaOf = [] (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); };

    e[paletteEntry::panelEditorFill] = alphaOf (a, 15);
    e[16] = alphaOf (b, 20);
    e[17] = alphaOf (b, 28);
    e[18] = alphaOf (b, 43);
    e[19] = alphaOf (b, 61);
    e[20] = alphaOf (b, 13);
    e[32] = alphaOf (a, 191);
    e[33] = alphaOf (a, 140);
    e[38] = alphaOf (b, 102);

    e[31] = a;
    e[34] = e[37] = e[35] = e[36] = b;

    e[paletteEntry::disabledText] = alphaOf (e[paletteEntry::dimText], 140);
    e[paletteEntry::placeholderText] = alphaOf (e[paletteEntry::dimText], 204);

    e[paletteEntry::link] = e[paletteEntry::bright];
    e[45] = e[paletteEntry::background];

    e[75] = alphaOf (b, 64);
    e[76] = alphaOf (b, 140);
    e[77] = alphaOf (b, 102);
    e[78] = alphaOf (b, 41);
    e[79] = alphaOf (a, 115);

    e[paletteEntry::softOutline] = alphaOf (e[paletteEntry::outline], 115);

    e[paletteEntry::selectionFill] = alphaOf (e[paletteEntry::accent], 56);
    e[paletteEntry::accentFill] = alphaOf (e[paletteEntry::accent], 76);
    e[paletteEntry::menuHighlight] = alphaOf (e[paletteEntry::accent], 56);
    e[57] = alphaOf (e[paletteEntry::accent], 102);
    e[55] = e[paletteEntry::fieldFill].brighter (0.03f);
    e[62] = alphaOf (b, 76);
    e[71] = e[paletteEntry::outline].brighter (0.15f);
    e[paletteEntry::menuFill] = e[paletteEntry::panelFill];
    e[72] = e[paletteEntry::fieldFill].darker (0.25f);

    e[9] = alphaOf (juce::Colours::black, 158);
    e[59] = alphaOf (juce::Colours::black, 51);
    e[60] = alphaOf (e[paletteEntry::shade], 51);
    e[61] = alphaOf (e[paletteEntry::shade], 140);
    e[63] = alphaOf (e[52], 89);
}

const PhosphorTints& phosphorTints (const PhosphorTheme& theme)
{
    static const PhosphorTints green { juce::Colour (0x4C3AB03A), juce::Colour (0xD93AB03A), juce::Colour (0xBF2A9A2A),
                                       juce::Colour (0x4C4CC04C), juce::Colour (0xCCA8F0A8), juce::Colour (0xFFA8F0A8),
                                       juce::Colour (0xE6A8F0A8), juce::Colour (0xFF2A9A2A), juce::Colour (0xFF8FE08F) };
    static const PhosphorTints amber { juce::Colour (0x4CC49020), juce::Colour (0xD9C49020), juce::Colour (0xBFA87618),
                                       juce::Colour (0x4CD4951C), juce::Colour (0xCCFFD181), juce::Colour (0xFFFFD181),
                                       juce::Colour (0xE6FFD181), juce::Colour (0xFFA87618), juce::Colour (0xFFEFC88D) };

    return theme.getType() == PhosphorThemeType::green ? green : amber;
}

juce::Colour overlayDim()
{
    return juce::Colour (0xFF232323).withMultipliedAlpha (0.2f);
}

PhosphorPalette& getCurrentPalette()
{
    // Never destroyed: painters may hold the reference until the library unloads.
    static auto* current = new PhosphorPalette();
    return *current;
}

double relativeLuminance (juce::Colour c)
{
    return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen()) + 0.0722 * linearChannel (c.getBlue());
}

juce::Colour ensureContrast (juce::Colour fg, juce::Colour bg)
{
    const double lb = relativeLuminance (bg);

    for (int step = 0; step < maxContrastSteps; ++step)
    {
        const double lf = relativeLuminance (bg.overlaidWith (fg));
        const double ratio = (juce::jmax (lb, lf) + 0.05) / (juce::jmin (lb, lf) + 0.05);

        if (ratio >= minimumContrastRatio)
            break;

        float saturation = fg.getSaturation(), brightness = fg.getBrightness();

        if (brightness < 1.0f)
            brightness = juce::jmin (1.0f, brightness + 0.01f);
        else
            saturation = juce::jmax (0.0f, saturation - 0.02f);

        fg = juce::Colour (fg.getHue(), saturation, brightness, fg.getAlpha());
    }

    return fg;
}

juce::Colour contrastSafeColour (const PhosphorTheme& theme)
{
    return ensureContrast (theme.getColour (glow::primary), onBackdrop (theme.getBackground()));
}

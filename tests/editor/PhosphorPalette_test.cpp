#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
juce::String hex (juce::Colour c) { return "0x" + juce::String::toHexString ((int) c.getARGB()).paddedLeft ('0', 8).toUpperCase(); }

PhosphorPalette paletteFor (PhosphorThemeType type, float offset)
{
    PhosphorTheme theme;
    theme.setType (type);
    theme.setIntensityOffset (offset);
    return PhosphorPalette::fromTheme (theme);
}

struct EntryCase
{
    std::string name;
    PhosphorThemeType type;
    float offset;
    int entry;
    juce::uint32 expected;
};

class PaletteEntry : public testing::TestWithParam<EntryCase>
{
};

const std::vector<EntryCase> entryCases {
    { "amber_panelFill_3", PhosphorThemeType::amber, 0.0f, 3, 0xFF1D1202 },
    { "amber_fieldBackground_5", PhosphorThemeType::amber, 0.0f, 5, 0xFF110A01 },
    { "amber_accent_48", PhosphorThemeType::amber, 0.0f, 48, 0xFFFFAF19 },
    { "amber_selectionFill_53", PhosphorThemeType::amber, 0.0f, 53, 0x38FFAF19 },
    { "amber_outline_69", PhosphorThemeType::amber, 0.0f, 69, 0xFFFFA400 },
    { "amber_background_0", PhosphorThemeType::amber, 0.0f, 0, 0xFF0A0500 },
    { "amber_text_23", PhosphorThemeType::amber, 0.0f, 23, 0xFFFFB424 },
    // No contrast fix changes the built-in themes at offset 0.
    { "amber_noFix_34", PhosphorThemeType::amber, 0.0f, 34, 0xFFFFB82E },
    { "amber_noFix_37", PhosphorThemeType::amber, 0.0f, 37, 0xFFFFB82E },
    { "amber_noFix_link_51", PhosphorThemeType::amber, 0.0f, 51, 0xFFFFB424 },
    { "green_noFix_34", PhosphorThemeType::green, 0.0f, 34, 0xFF30F130 },
    { "green_noFix_37", PhosphorThemeType::green, 0.0f, 37, 0xFF30F130 },
    { "green_noFix_link_51", PhosphorThemeType::green, 0.0f, 51, 0xFF2DE22D },
    // Dim green needs the fixes: one, nine and eight steps.
    { "greenDim_fixed_34", PhosphorThemeType::green, -1.0f, 34, 0xFF1C941C },
    { "greenDim_fixed_37", PhosphorThemeType::green, -1.0f, 37, 0xFF1CAC1C },
    { "greenDim_fixed_link_51", PhosphorThemeType::green, -1.0f, 51, 0xFF199A19 },
    { "greenDim_unfixed_35", PhosphorThemeType::green, -1.0f, 35, 0xFF1C911C },
};

TEST_P (PaletteEntry, FromThemeGivesTheTablesValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (hex (paletteFor (c.type, c.offset)[c.entry]), hex (juce::Colour (c.expected)));
}

INSTANTIATE_TEST_SUITE_P (Table, PaletteEntry, testing::ValuesIn (entryCases), CaseName());

// A component that counts how often its palette was made current.
struct ScopedComponent : juce::Component
{
    int activations = 0;
    std::function<void()> activator()
    {
        return [this] { ++activations; };
    }
};

class ThemeScopes : public testing::Test
{
protected:
    void TearDown() override
    {
        for (auto* c : { &first, &second })
            unregisterThemeScope (c);
        purgeThemeScopeRegistry();
    }

    ScopedComponent first, second;
};
} // namespace

TEST (PhosphorPalette, DefaultTableIsTheNeutralTableItsDerivationsGive)
{
    const PhosphorPalette palette;

    for (int i = 0; i < PhosphorPalette::numEntries; ++i)
        EXPECT_EQ (hex (palette[i]), hex (juce::Colour (PhosphorPalette::defaultValues[(size_t) i]))) << "entry " << i;
}

TEST (PhosphorPalette, UnchangedEntriesKeepTheirDefaultsInEveryTheme)
{
    const PhosphorPalette neutral;

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        const auto p = paletteFor (type, 0.3f);

        for (int i : { 21, 22, 39, 40, 41, 42, 43, 44, 46, 47, 49, 52, 64, 65, 66, 67, 68, 80, 81 })
            EXPECT_EQ (p[i], neutral[i]) << "entry " << i;

        EXPECT_EQ (p[45], p[0]);
        EXPECT_EQ (p[6], p[3]);
    }
}

TEST (PhosphorPalette, ContrastOnlyLightensAndStopsAfterTwoHundredSteps)
{
    const juce::Colour dark (0xFF101010), black (0xFF000000), white (0xFFFFFFFF);
    const auto lifted = ensureContrast (dark, black);
    EXPECT_GT (lifted.getBrightness(), dark.getBrightness());
    EXPECT_GE ((juce::jmax (relativeLuminance (lifted), 0.0) + 0.05) / 0.05, 4.65);

    // Against white nothing lightening can reach the ratio: the rule runs out and returns a colour.
    const auto onWhite = ensureContrast (juce::Colour (0xFFFFFF00), white);
    EXPECT_EQ (onWhite.getBrightness(), 1.0f);
    EXPECT_EQ (onWhite.getAlpha(), 255);

    EXPECT_DOUBLE_EQ (relativeLuminance (white), 1.0);
    EXPECT_DOUBLE_EQ (relativeLuminance (black.withAlpha ((juce::uint8) 0)), 0.0);
}

TEST (PhosphorPalette, TheCurrentPaletteIsOneObjectForTheProcess)
{
    EXPECT_EQ (&getCurrentPalette(), &getCurrentPalette());
}

TEST_F (ThemeScopes, AComponentPaintsWithTheScopeOfTheEditorItLiesIn)
{
    juce::Component insideFirst, insideSecond, outside;
    first.addChildComponent (insideFirst);
    second.addChildComponent (insideSecond);

    registerThemeScope (&first, first.activator());
    registerThemeScope (&second, second.activator());

    activateThemeScopeFor (&insideFirst);
    EXPECT_EQ (first.activations, 1);
    EXPECT_EQ (second.activations, 0);

    activateThemeScopeFor (&insideSecond);
    EXPECT_EQ (second.activations, 1);

    // Outside any editor: the fallback, which is the newest live scope.
    activateThemeScopeFor (&outside);
    EXPECT_EQ (second.activations, 2);
    activateThemeScopeFor (nullptr);
    EXPECT_EQ (second.activations, 3);
    EXPECT_EQ (first.activations, 1);
}

TEST_F (ThemeScopes, RegisteringTwiceKeepsOneEntryWithTheNewerActivator)
{
    int older = 0;
    registerThemeScope (&first, [&older] { ++older; });
    registerThemeScope (&first, first.activator());

    activateThemeScopeFor (&first);
    EXPECT_EQ (older, 0);
    EXPECT_EQ (first.activations, 1);

    unregisterThemeScope (&first);
    EXPECT_FALSE (getPaletteActivator());
    activateThemeScopeFor (&first);
    EXPECT_EQ (first.activations, 1);
}

TEST_F (ThemeScopes, NullOrEmptyRegistrationsAreDroppedAndDeadScopesAreNeverActivated)
{
    registerThemeScope (nullptr, first.activator());
    registerThemeScope (&first, {});
    EXPECT_FALSE (getPaletteActivator());

    registerThemeScope (&first, first.activator());
    int deadCalls = 0;
    {
        auto doomed = std::make_unique<juce::Component>();
        registerThemeScope (doomed.get(), [&deadCalls] { ++deadCalls; });
    }

    // The newest scope died without unregistering: the fallback skips it.
    getPaletteActivator()();
    EXPECT_EQ (deadCalls, 0);
    EXPECT_EQ (first.activations, 1);

    purgeThemeScopeRegistry();
    getPaletteActivator()();
    EXPECT_EQ (first.activations, 2);
}

TEST_F (ThemeScopes, AnActivatorMayRegisterScopesWhileItRuns)
{
    registerThemeScope (&first, [this] {
        ++first.activations;
        registerThemeScope (&second, second.activator());
    });

    activateThemeScopeFor (&first);
    EXPECT_EQ (first.activations, 1);
    activateThemeScopeFor (&second);
    EXPECT_EQ (second.activations, 1);
}

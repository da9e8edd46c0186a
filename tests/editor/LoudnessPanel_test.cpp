#include "editor/widgets/LoudnessPanel.h"
#include "editor/HelpTexts.h"
#include "editor/Utf8.h"
#include "tests/support/CaseName.h"
#include "tests/support/GlyphCheck.h"
#include "tests/editor/MeteringTestSupport.h"

#include <limits>
#include <map>

namespace
{
using Target = LoudnessPanel::ResetTarget;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

enum class Layout
{
    stereo,
    mono,
    surroundWithLfe,
    referenceOffered,
    reference51On
};

void applyLayout (LoudnessPanel& panel, Layout layout)
{
    switch (layout)
    {
        case Layout::stereo: panel.setLayoutInfo ("STEREO", true, false); break;
        case Layout::mono: panel.setLayoutInfo ("MONO", false, false); break;
        case Layout::surroundWithLfe: panel.setLayoutInfo ("5.1", false, true); break;
        case Layout::referenceOffered:
            panel.setLayoutInfo ("7.1.4", false, true);
            panel.setRefLiveAvailable (true, false);
            break;
        case Layout::reference51On:
            panel.setLayoutInfo ("7.1.4", false, true);
            panel.setRefLiveAvailable (true, true);
            break;
    }
}

class LoudnessPanelTest : public testing::Test
{
protected:
    LoudnessPanelTest()
    {
        panel.setBounds (0, 0, 200, 445);
        panel.onReset = [this] (Target t) { resets.push_back (t); };
    }

    void click (float x, float y)
    {
        panel.mouseDown (mouseEventAt (panel, { x, y }));
        panel.mouseUp (mouseEventAt (panel, { x, y }));
    }
    void clickRow (int row) { click (100.0f, panel.rowY (row) + 11.0f); }

    PhosphorTheme theme;
    ManualClock clock;
    LoudnessPanel panel { theme, clock.function() };
    std::vector<Target> resets;
};

//==================================================================================================
// Rows

struct RowsCase
{
    std::string name;
    Layout layout;
    std::map<int, float> expectedY;
};

void PrintTo (const RowsCase& c, std::ostream* os) { *os << c.name; }

class LoudnessPanelRows : public testing::TestWithParam<RowsCase>
{
};

TEST_P (LoudnessPanelRows, RowsSitWhereTheLayoutPutsThem)
{
    PhosphorTheme theme;
    LoudnessPanel panel (theme);
    panel.setBounds (0, 0, 200, 445);
    applyLayout (panel, GetParam().layout);

    for (const auto& [row, y] : GetParam().expectedY)
        EXPECT_FLOAT_EQ (panel.rowY (row), y) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, LoudnessPanelRows,
    testing::Values (
        RowsCase { "stereo", Layout::stereo, { { 0, 0 }, { 1, 22 }, { 2, 46 }, { 3, 68 }, { 4, 90 }, { 5, 116 }, { 6, 138 }, { 7, 160 }, { 8, 184 }, { 9, 206 }, { 10, 228 }, { 11, 250 }, { 12, 272 }, { 13, 294 }, { 14, 386 }, { 15, -1 }, { 16, -1 }, { 17, -1 }, { 18, 316 }, { 19, 338 }, { 20, 360 } } },
        RowsCase { "mono_movesUpFromGrSlow", Layout::mono, { { 1, -1 }, { 2, 24 }, { 5, 94 }, { 8, 162 }, { 14, 364 } } },
        RowsCase { "surround_lfeTakesTheCorrelationRow", Layout::surroundWithLfe, { { 1, -1 }, { 15, 22 }, { 2, 46 }, { 8, 184 }, { 13, 294 }, { 14, 386 } } },
        RowsCase { "referenceOffered_refBelowLufsI", Layout::referenceOffered, { { 8, 184 }, { 17, 206 }, { 16, -1 }, { 9, 228 }, { 13, 316 }, { 14, 408 } } },
        RowsCase { "reference51On_tpOutThenRef", Layout::reference51On, { { 8, 184 }, { 16, 206 }, { 17, 228 }, { 9, 250 }, { 13, 338 }, { 18, 360 }, { 14, 423 } } }),
    CaseName());

struct HitCase
{
    std::string name;
    Layout layout;
    float y;
    int expectedRow;
};

void PrintTo (const HitCase& c, std::ostream* os) { *os << c.name; }

class LoudnessPanelHits : public testing::TestWithParam<HitCase>
{
};

TEST_P (LoudnessPanelHits, ThePointerFindsItsRow)
{
    PhosphorTheme theme;
    LoudnessPanel panel (theme);
    panel.setBounds (0, 0, 200, 445);
    applyLayout (panel, GetParam().layout);
    EXPECT_EQ (panel.rowAtY (GetParam().y), GetParam().expectedRow);
}

INSTANTIATE_TEST_SUITE_P (
    Rows, LoudnessPanelHits,
    testing::Values (HitCase { "above", Layout::stereo, -0.5f, -1 }, HitCase { "peakOut", Layout::stereo, 10.0f, 0 },
                     HitCase { "corr", Layout::stereo, 30.0f, 1 },
                     HitCase { "gapBelowCorrBelongsToIt", Layout::stereo, 45.0f, 1 },
                     HitCase { "grSlow", Layout::stereo, 46.0f, 2 }, HitCase { "trimKnobRow", Layout::stereo, 120.0f, 5 },
                     HitCase { "match", Layout::stereo, 210.0f, 9 }, HitCase { "plr", Layout::stereo, 300.0f, 13 },
                     HitCase { "groupRowsAnswerWhenHidden", Layout::stereo, 320.0f, 18 },
                     HitCase { "groupLra", Layout::stereo, 380.0f, 20 }, HitCase { "reset", Layout::stereo, 390.0f, 14 },
                     HitCase { "belowReset", Layout::stereo, 408.0f, -1 },
                     HitCase { "lfePeak", Layout::surroundWithLfe, 30.0f, 15 },
                     HitCase { "ref", Layout::referenceOffered, 210.0f, 17 },
                     HitCase { "tpOut", Layout::reference51On, 210.0f, 16 },
                     HitCase { "refBelowTpOut", Layout::reference51On, 230.0f, 17 },
                     HitCase { "matchBelowRef", Layout::reference51On, 255.0f, 9 }),
    CaseName());

TEST_F (LoudnessPanelTest, GeometryOfThe200PixelPanel)
{
    applyLayout (panel, Layout::referenceOffered);
    EXPECT_EQ (panel.trimSlider.getBounds(), juce::Rectangle<int> (4, 118, 40, 40));
    EXPECT_EQ (panel.trimLabel.getBounds(), juce::Rectangle<int> (160, 116, 40, 22));
    EXPECT_FLOAT_EQ (panel.getCommitButtonBounds().getX(), 76.0f);
    EXPECT_FLOAT_EQ (panel.getCommitButtonBounds().getWidth(), 48.0f);
    EXPECT_FLOAT_EQ (panel.getRefLiveBounds().getX(), 132.0f);
    EXPECT_FLOAT_EQ (panel.getRefLiveBounds().getWidth(), 64.0f);
    EXPECT_FLOAT_EQ (panel.getResetButtonBounds().getX(), 140.0f);
    EXPECT_FLOAT_EQ (panel.getResetButtonBounds().getWidth(), 56.0f);

    panel.setRefLiveAvailable (false, false);
    EXPECT_TRUE (panel.getRefLiveBounds().isEmpty());
}

//==================================================================================================
// Clicks

struct ResetCase
{
    std::string name;
    Layout layout;
    int row;
    Target expected;
    bool flashes;
};

void PrintTo (const ResetCase& c, std::ostream* os) { *os << c.name; }

class LoudnessPanelResets : public testing::TestWithParam<ResetCase>
{
};

TEST_P (LoudnessPanelResets, AClickOnTheRowAsksForItsReset)
{
    PhosphorTheme theme;
    ManualClock clock;
    LoudnessPanel panel (theme, clock.function());
    panel.setBounds (0, 0, 200, 445);
    applyLayout (panel, GetParam().layout);
    std::vector<Target> resets;
    panel.onReset = [&] (Target t) { resets.push_back (t); };

    panel.timerCallback();
    panel.timerCallback();
    const int idle = panel.getRepaintCount();

    panel.mouseDown (mouseEventAt (panel, { 20.0f, panel.rowY (GetParam().row) + 11.0f }));
    panel.mouseUp (mouseEventAt (panel, { 20.0f, panel.rowY (GetParam().row) + 11.0f }));
    ASSERT_EQ (resets, std::vector<Target> { GetParam().expected });

    clock.nowMs += 50.0;
    const int beforeTick = panel.getRepaintCount();
    EXPECT_GT (beforeTick, idle);
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount() > beforeTick, GetParam().flashes) << "a flash animates the next tick";
}

INSTANTIATE_TEST_SUITE_P (
    Targets, LoudnessPanelResets,
    testing::Values (ResetCase { "grMax", Layout::stereo, 4, Target::gainReductionMax, true },
                     ResetCase { "trimPeak", Layout::stereo, 6, Target::trimPeak, true },
                     ResetCase { "tpMax", Layout::stereo, 7, Target::truePeak, true },
                     ResetCase { "lufsI", Layout::stereo, 8, Target::integratedLoudness, true },
                     ResetCase { "lra", Layout::stereo, 12, Target::loudnessRange, true },
                     ResetCase { "resetButtonSendsAll", Layout::stereo, 14, Target::all, true },
                     ResetCase { "lfePeakWithoutFlash", Layout::surroundWithLfe, 15, Target::lfePeak, false },
                     ResetCase { "tpOutWithoutFlash", Layout::reference51On, 16, Target::foldDownTruePeak, false }),
    CaseName());

TEST_F (LoudnessPanelTest, TheResetButtonStaysInsideAPanelFullOfRows)
{
    applyLayout (panel, Layout::reference51On);
    EXPECT_LE (panel.getResetButtonBounds().getBottom(), (float) panel.getHeight());
    panel.setBounds (0, 0, 200, 600);
    EXPECT_FLOAT_EQ (panel.rowY (LoudnessPanel::resetRow), 430.0f) << "a taller panel keeps the room";
}

TEST_F (LoudnessPanelTest, RowsWithoutAResetDoNothingAndTpMaxClearsTheOverAtOnce)
{
    for (int row : { 0, 1, 2, 3, 5, 10, 11, 13, 18 })
        clickRow (row);
    EXPECT_TRUE (resets.empty());

    panel.setNoOver (false);
    clickRow (LoudnessPanel::tpMaxRow);
    EXPECT_TRUE (panel.noOver);
}

TEST_F (LoudnessPanelTest, TheResetButtonHoldsWhilePressedAndWorksWithoutTheFeed)
{
    panel.onReset = nullptr;
    const juce::Point<float> onButton { 150.0f, panel.rowY (LoudnessPanel::resetRow) + 10.0f };
    panel.mouseDown (mouseEventAt (panel, onButton));
    EXPECT_TRUE (panel.isResetHeld());
    panel.mouseUp (mouseEventAt (panel, onButton));
    EXPECT_FALSE (panel.isResetHeld());
}

TEST_F (LoudnessPanelTest, TheCommitBoxCommitsOncePerClickOnlyWhileOffered)
{
    int commits = 0;
    panel.onCommitMatch = [&] { ++commits; };
    const auto inBox = panel.getCommitButtonBounds().getCentre();

    click (inBox.x, inBox.y);
    EXPECT_EQ (commits, 0) << "not offered";

    panel.setMatchAvailable (true);
    click (inBox.x, inBox.y);
    click (inBox.x, inBox.y);
    click (10.0f, inBox.y); // the MATCH row outside the box
    EXPECT_EQ (commits, 2);
    EXPECT_TRUE (resets.empty());
}

TEST_F (LoudnessPanelTest, TheReferenceToggleSendsOnlyAChange)
{
    applyLayout (panel, Layout::referenceOffered);
    std::vector<bool> toggles;
    panel.onReferenceToggled = [&] (bool active51) { toggles.push_back (active51); };
    const auto toggle = panel.getRefLiveBounds();

    click (toggle.getX() + 48.0f, toggle.getCentreY());
    EXPECT_TRUE (panel.reference51Active) << "switched in the panel at once";
    const float y = panel.getRefLiveBounds().getCentreY(); // the toggle moved down with TP OUT
    click (toggle.getX() + 48.0f, y);
    click (toggle.getX() + 10.0f, y);
    EXPECT_EQ (toggles, (std::vector<bool> { true, false }));
}

TEST_F (LoudnessPanelTest, HoverHelpNamesTheRowOrTheCommitBoxAndTheCursorMarksClickableRows)
{
    juce::StringArray help;
    panel.onHelpText = [&] (const juce::String& text) { help.add (text); };
    panel.setMatchAvailable (true);

    panel.mouseMove (mouseEventAt (panel, { 20.0f, panel.rowY (LoudnessPanel::grMaxRow) + 5.0f }));
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    panel.mouseMove (mouseEventAt (panel, panel.getCommitButtonBounds().getCentre()));
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (panel.commitHovered);
    panel.mouseMove (mouseEventAt (panel, { 20.0f, panel.rowY (LoudnessPanel::lufsSRow) + 5.0f }));
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    panel.setMatch (-1.0f, true);
    panel.mouseMove (mouseEventAt (panel, { 20.0f, panel.rowY (LoudnessPanel::matchRow) + 5.0f }));
    panel.mouseExit (mouseEventAt (panel, { 300.0f, 5.0f }));

    EXPECT_EQ (help, (juce::StringArray { LoudnessPanel::getRowHelpText (4, false), LoudnessPanel::getCommitHelpText(),
                                          LoudnessPanel::getRowHelpText (10, false), LoudnessPanel::getRowHelpText (9, true),
                                          juce::String() }));
    EXPECT_EQ (panel.getHoveredRow(), -1);
    EXPECT_FALSE (panel.commitHovered);
}

TEST_F (LoudnessPanelTest, EveryRowHasItsHelpTextAndTheRowsBeyondHaveNone)
{
    for (int row = 0; row < LoudnessPanel::numRows; ++row)
        EXPECT_TRUE (LoudnessPanel::getRowHelpText (row, false).isNotEmpty()) << row;

    EXPECT_NE (LoudnessPanel::getRowHelpText (9, false), LoudnessPanel::getRowHelpText (9, true));
    EXPECT_TRUE (LoudnessPanel::getRowHelpText (-1, false).isEmpty());
    EXPECT_TRUE (LoudnessPanel::getRowHelpText (21, false).isEmpty());
    EXPECT_EQ (helpTexts::loudnessPanel().size(), 23);
}

TEST_F (LoudnessPanelTest, ATypedTrimMovesTheKnobAndTheLabelShowsItsValue)
{
    panel.trimLabel.setText ("  -3.24 ", juce::sendNotificationSync);
    EXPECT_NEAR (panel.trimSlider.getValue(), -3.2, 1.0e-9);
    EXPECT_EQ (panel.trimLabel.getText(), "-3.2");

    panel.trimLabel.setText ("", juce::sendNotificationSync);
    EXPECT_NEAR (panel.trimSlider.getValue(), -3.2, 1.0e-9);
    EXPECT_EQ (panel.trimLabel.getText(), "-3.2");

    panel.trimSlider.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.trimLabel.getText(), "4.0");
}

//==================================================================================================
// Timer and painting

TEST_F (LoudnessPanelTest, FrozenValuesStopRepaintingAfterOneTick)
{
    float integrated = -14.0f;
    panel.onPoll = [&] (LoudnessPanel& p) { p.setLufsIntegrated (integrated); };

    panel.timerCallback();
    const int first = panel.getRepaintCount();
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), first);

    integrated = -13.9f;
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), first + 1);

    integrated = nan;
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), first + 2) << "NaN equals NaN in the snapshot";
}

TEST_F (LoudnessPanelTest, AGroupGoingFromLiveToHeldRepaintsWithTheSameFigures)
{
    panel.groupVisible = true;
    panel.groupLufsIntegrated = -15.0f;
    panel.timerCallback();
    const int before = panel.getRepaintCount();

    panel.groupHeld = true;
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), before + 1);
}

TEST_F (LoudnessPanelTest, ACorrelationWarningAnimatesAndOneMoreTickClearsItsLastFrame)
{
    panel.setCorrelation (0.05f);
    ASSERT_EQ (panel.correlationState, CorrelationState::warning);
    panel.timerCallback();
    const int first = panel.getRepaintCount();
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), first + 1) << "a warning cycles every tick";

    panel.setCorrelation (0.5f);
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_EQ (panel.getRepaintCount(), first + 2) << "one repaint as the warning ends, then none";
}

TEST_F (LoudnessPanelTest, TheMatchShowsItsSignedValueAndNoNumberForNaN)
{
    EXPECT_EQ (LoudnessPanel::formatMatch (-1.5f), utf8 ("\xe2\x88\x92"
                                                         "1.5"));
    EXPECT_EQ (LoudnessPanel::formatMatch (-0.04f), utf8 ("\xe2\x88\x92"
                                                          "0.0"));
    EXPECT_EQ (LoudnessPanel::formatMatch (0.0f), "+0.0");
    EXPECT_EQ (LoudnessPanel::formatMatch (2.3f), "+2.3");
    EXPECT_EQ (LoudnessPanel::formatMatch (nan), "");
    EXPECT_EQ (LoudnessPanel::formatReadout (-140.0f), "-140.0");
    EXPECT_EQ (LoudnessPanel::formatReadout (-2.44f), "-2.4");
    EXPECT_EQ (LoudnessPanel::formatReadout (-0.0f), "0.0") << "no reduction negated";
    EXPECT_EQ (LoudnessPanel::formatReadout (nan), "");
    EXPECT_EQ (LoudnessPanel::formatReadout (-std::numeric_limits<float>::infinity()), "");
    EXPECT_EQ (LoudnessPanel::formatCorrelation (1.0f), "+1.00");
    EXPECT_EQ (LoudnessPanel::formatCorrelation (0.0f), "+0.00");
    EXPECT_EQ (LoudnessPanel::formatCorrelation (-0.35f), "-0.35");
}

// Whether any pixel of `area` is exactly `colour`: the ink a text was drawn in.
bool hasInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;
    return false;
}

TEST_F (LoudnessPanelTest, AHeldGroupDrawsItsRowsDimmerThanALiveOne)
{
    theme.setType (PhosphorThemeType::green); // the phosphor whose levels lie furthest apart
    panel.groupVisible = true;
    panel.groupLufsIntegrated = -15.2f;
    panel.groupTruePeakMax = -1.1f;
    panel.groupLoudnessRange = 6.0f;
    const auto values = juce::Rectangle<int> (120, (int) panel.rowY (18), 76, 66);

    const auto live = snapshotOver (panel, theme.getBackground());
    EXPECT_TRUE (hasInk (live, values, theme.getColour (0.85f)));

    panel.groupHeld = true;
    const auto held = snapshotOver (panel, theme.getBackground());
    EXPECT_TRUE (hasInk (held, values, theme.getColour (0.7f)));
    EXPECT_FALSE (hasInk (held, values, theme.getColour (0.85f)));
}

TEST_F (LoudnessPanelTest, TrimPeakAboveZeroIsDrawnInTheHighlight)
{
    panel.setTrimPeak (0.3f);
    const juce::Rectangle<int> value (150, (int) panel.rowY (LoudnessPanel::trimPeakRow), 46, 22);
    EXPECT_TRUE (hasInk (snapshotOver (panel, theme.getBackground()), value, theme.getColour (0.95f)));
    panel.setTrimPeak (-0.1f);
    EXPECT_FALSE (hasInk (snapshotOver (panel, theme.getBackground()), value, theme.getColour (0.95f)));
}

//==================================================================================================
// Correlation hysteresis (shared with the editor's poll)

struct CorrelationCase
{
    std::string name;
    std::vector<float> correlations;
    std::vector<CorrelationState> expected;
};

void PrintTo (const CorrelationCase& c, std::ostream* os) { *os << c.name; }

class CorrelationHysteresis : public testing::TestWithParam<CorrelationCase>
{
};

TEST_P (CorrelationHysteresis, StepsThroughItsStates)
{
    auto state = CorrelationState::normal;
    PhosphorTheme theme;
    LoudnessPanel panel (theme);

    for (size_t i = 0; i < GetParam().correlations.size(); ++i)
    {
        state = nextCorrelationState (state, GetParam().correlations[i]);
        panel.setCorrelation (GetParam().correlations[i]);
        EXPECT_EQ (state, GetParam().expected[i]) << "step " << i;
        EXPECT_EQ (panel.correlationState, state) << "the panel uses the same step";
    }
}

using CS = CorrelationState;
INSTANTIATE_TEST_SUITE_P (
    Sequences, CorrelationHysteresis,
    testing::Values (CorrelationCase { "fallStraightToBad", { 0.5f, -0.2f }, { CS::normal, CS::bad } },
                     CorrelationCase { "badBackToWarningThenNormal", { -0.2f, 0.0f, 0.14f, 0.15f }, { CS::bad, CS::warning, CS::warning, CS::normal } },
                     CorrelationCase { "badHoldsUntilMinus005", { -0.5f, -0.06f, -0.05f }, { CS::bad, CS::bad, CS::warning } },
                     CorrelationCase { "warningStartsBelow01", { 0.1f, 0.099f, 0.12f }, { CS::normal, CS::warning, CS::warning } },
                     CorrelationCase { "warningToBad", { 0.0f, -0.1f, -0.11f }, { CS::warning, CS::warning, CS::bad } },
                     CorrelationCase { "nanHoldsTheState", { 0.0f, nan, 0.5f, nan }, { CS::warning, CS::warning, CS::normal, CS::normal } }),
    CaseName());

TEST (LoudnessPanelTexts, EveryLabelAndSignShowsInBothPhosphors)
{
    PhosphorTheme theme;
    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        for (const char* text : { "MATCH \xe2\x96\xb3", "DRIFT \xe2\x96\xb3", "\xe2\x86\x92 TRIM", "\xe2\x88\x92"
                                                                                                   "1.5",
                                  "GROUP LUFS-I", "TP MAX", "LUFS-M", "LIVE", "5.1", "reset", "+0.35",
                                  "6 seconds", "\xe2\x88\x92"
                                               "140.0",
                                  "GAIN REDUCTION", "-3s", "NOW" })
            expectEveryGlyphDrawn (theme.getFont (11.0f), utf8 (text), "metering label");
    }
}

TEST (TrimKnob, PointerSweeps135DegreesToEitherEndAroundZeroAtTheTop)
{
    EXPECT_FLOAT_EQ (TrimKnobLookAndFeel::pointerAngleDegrees (6.0, -12.0, 6.0), 135.0f);
    EXPECT_FLOAT_EQ (TrimKnobLookAndFeel::pointerAngleDegrees (-12.0, -12.0, 6.0), -135.0f);
    EXPECT_FLOAT_EQ (TrimKnobLookAndFeel::pointerAngleDegrees (0.0, -12.0, 6.0), 0.0f);
    EXPECT_FLOAT_EQ (TrimKnobLookAndFeel::pointerAngleDegrees (-6.0, -12.0, 6.0), -67.5f);
}
} // namespace

#include "editor/widgets/GainKnob.h"
#include "editor/widgets/KnobFaces.h"
#include "editor/widgets/PhosphorKnob.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/editor/WidgetTestSupport.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <limits>

using namespace widget_tests;

namespace
{
class PhosphorKnobTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        gain = std::make_unique<GainKnob> (theme, processor->parameters, ids::gain, "GAIN", " dB", "gain help");
        composure = std::make_unique<PhosphorKnob> (theme, processor->parameters, ids::composure, "COMPOSURE", "",
                                                    "composure help", drawComposureGlyph);
        gain->setBounds (0, 0, 126, 84);
        composure->setBounds (0, 0, 126, 84);
        gain->getSlider().setMouseDragSensitivity (88);
    }

    void TearDown() override { wheelOn = 1; }

    // Types `text` into the GAIN label and commits it, as Return does.
    void typeIntoGain (const juce::String& text) { gain->getValueLabel().setText (text, juce::sendNotificationSync); }

    std::unique_ptr<GainKnob> gain;
    std::unique_ptr<PhosphorKnob> composure;
};

struct ValueTextCase
{
    friend void PrintTo (const ValueTextCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    bool decibels;
    float value;
    const char* text;
    const char* editText;
};

class KnobValueText : public PhosphorKnobTest, public testing::WithParamInterface<ValueTextCase>
{
};

TEST_P (KnobValueText, ShowsTheValueAsTheKnobsUnitReadsIt)
{
    const auto& c = GetParam();
    setValue (c.decibels ? ids::gain : ids::composure, c.value);
    auto& knob = c.decibels ? static_cast<PhosphorKnob&> (*gain) : *composure;

    EXPECT_EQ (knob.getValueText(), c.text);
    EXPECT_EQ (knob.getValueLabel().getText(), c.text);
    EXPECT_EQ (knob.getEditText(), c.editText);
}

INSTANTIATE_TEST_SUITE_P (Knob, KnobValueText,
                          testing::Values (ValueTextCase { "ZeroDecibelsHasNoSign", true, 0.0f, "0.0 dB", "0.0" },
                                           ValueTextCase { "PositiveDecibelsSigned", true, 1.5f, "+1.5 dB", "+1.5" },
                                           ValueTextCase { "NegativeDecibels", true, -3.0f, "-3.0 dB", "-3.0" },
                                           ValueTextCase { "WholeNumberRoundsUp", false, 49.5f, "50", "50" },
                                           ValueTextCase { "WholeNumberRoundsDown", false, 50.4f, "50", "50" },
                                           ValueTextCase { "WholeNumberWithoutUnit", false, 100.0f, "100", "100" }),
                          CaseName());

struct TypedCase
{
    friend void PrintTo (const TypedCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    const char* typed;
    float expected; // GAIN starts at 3 dB
    bool gesture;
};

class KnobTypedEntry : public PhosphorKnobTest, public testing::WithParamInterface<TypedCase>
{
};

TEST_P (KnobTypedEntry, SetsTheValueInOneGestureOnlyWhenItChanges)
{
    const auto& c = GetParam();
    setValue (ids::gain, 3.0f);
    GestureLog log (parameter (ids::gain));

    typeIntoGain (c.typed);

    EXPECT_FLOAT_EQ (valueOf (ids::gain), c.expected);
    EXPECT_EQ (log.begins, c.gesture ? 1 : 0);
    EXPECT_EQ (log.ends, log.begins);
    EXPECT_EQ (log.valueChanges > 0, c.gesture);
    EXPECT_EQ (gain->getValueLabel().getText(), gain->getValueText()) << "the label shows the value again";
}

INSTANTIATE_TEST_SUITE_P (Knob, KnobTypedEntry,
                          testing::Values (TypedCase { "WithUnit", "+1.5 dB", 1.5f, true },
                                           TypedCase { "PlainNumber", "1.5", 1.5f, true },
                                           TypedCase { "UnitWithoutSpace", "1.5dB", 1.5f, true },
                                           TypedCase { "Negative", "-2 dB", -2.0f, true },
                                           TypedCase { "LettersReadAsZero", "abc", 0.0f, true },
                                           TypedCase { "ClampedToTheRange", "40", 12.0f, true },
                                           TypedCase { "SnappedToTheStep", "1.54", 1.5f, true },
                                           TypedCase { "SurroundingBlanks", "  -1  ", -1.0f, true },
                                           TypedCase { "EmptyKeepsTheValue", "   ", 3.0f, false },
                                           TypedCase { "InfiniteKeepsTheValue", "1e999", 3.0f, false },
                                           TypedCase { "CurrentValueSendsNothing", "3", 3.0f, false },
                                           TypedCase { "CurrentValueWithUnitSendsNothing", "+3.0 dB", 3.0f, false },
                                           TypedCase { "SnapsToTheCurrentValue", "3.02", 3.0f, false }),
                          CaseName());

TEST_F (PhosphorKnobTest, TheEditorOpensOnTheValueWithoutItsUnitFullySelected)
{
    setValue (ids::gain, 1.5f);
    auto& label = gain->getValueLabel();

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "+1.5");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    label.hideEditor (true);
}

TEST_F (PhosphorKnobTest, TabAndShiftTabCommitTheEntryAndMoveAlongTheChain)
{
    setValue (ids::gain, 0.0f);
    juce::StringArray moves;
    gain->getValueLabel().onTab = [&] { moves.add ("next"); };
    gain->getValueLabel().onShiftTab = [&] { moves.add ("previous"); };

    for (const bool shift : { false, true })
    {
        auto& label = gain->getValueLabel();
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (shift ? "-4" : "2", false);

        const juce::KeyPress tab (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0);
        EXPECT_TRUE (editor->keyPressed (tab)) << "Tab is used up";
        EXPECT_EQ (editor->getText(), shift ? "-4" : "2") << "no tab character typed";

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        EXPECT_EQ (label.getCurrentTextEditor(), nullptr) << "committed and closed";
        EXPECT_FLOAT_EQ (valueOf (ids::gain), shift ? -4.0f : 2.0f);
    }

    EXPECT_EQ (moves, juce::StringArray ({ "next", "previous" }));
}

TEST_F (PhosphorKnobTest, ATabMessageForADeletedLabelDoesNothing)
{
    bool moved = false;
    gain->getValueLabel().onTab = [&] { moved = true; };
    gain->getValueLabel().showEditor();
    gain->getValueLabel().getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));

    gain.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_FALSE (moved);
}

TEST_F (PhosphorKnobTest, DoubleClickResetsToTheDefaultInOneGestureAndNoneAtTheDefault)
{
    setValue (ids::gain, 5.0f);
    GestureLog log (parameter (ids::gain));
    auto& slider = gain->getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    slider.mouseDoubleClick (mouseEvent (slider, centre, {}, centre, 2));
    EXPECT_FLOAT_EQ (valueOf (ids::gain), 0.0f);
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.ends, 1);

    slider.mouseDoubleClick (mouseEvent (slider, centre, {}, centre, 2));
    EXPECT_EQ (log.begins, 1) << "already at the default: no empty gesture";
}

// A drag up from the knob's centre, one pixel per event, with the given buttons and keys.
float valueAfterDrag (GainKnob& knob, juce::ModifierKeys mods, int pixels)
{
    auto& slider = knob.getSlider();
    slider.setValue (0.0, juce::sendNotificationSync);
    const auto start = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouseEvent (slider, start, mods, start));

    for (int step = 1; step <= pixels; ++step)
        slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, (float) -step), mods, start, 1, true));

    slider.mouseUp (mouseEvent (slider, start.translated (0.0f, (float) -pixels), mods.withoutMouseButtons(), start, 1, true));
    return (float) slider.getValue();
}

TEST_F (PhosphorKnobTest, APlainDragFollowsTheMouseAndCtrlOrTheRightButtonAdjustFinely)
{
    using M = juce::ModifierKeys;
    const float plain = valueAfterDrag (*gain, M (M::leftButtonModifier), 10);
    // Ten times the distance, still a fraction of the plain drag's move.
    const float withCtrl = valueAfterDrag (*gain, M (M::leftButtonModifier | M::ctrlModifier), 100);
    const float rightButton = valueAfterDrag (*gain, M (M::rightButtonModifier), 100);

    // Absolute mode: 10 of the 88 pixels that span the 24 dB range.
    EXPECT_NEAR (plain, 24.0f * 10.0f / 88.0f, 0.15f);
    EXPECT_GT (withCtrl, 0.0f);
    EXPECT_LT (withCtrl, plain / 4.0f);
    EXPECT_GT (rightButton, 0.0f);
    EXPECT_LT (rightButton, plain / 4.0f);
    EXPECT_FALSE (gain->getSlider().getVelocityBasedMode()) << "fine mode is only entered by the modifier";
}

// Hears what the knob passes on to the component behind it.
struct WheelCatcher : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++caught; }
    int caught = 0;
};

TEST_F (PhosphorKnobTest, TheWheelMovesTheKnobOnlyWhileTheSwitchIsOnAndNeverScrollsWhatIsBehind)
{
    WheelCatcher behind;
    behind.addAndMakeVisible (*gain);
    auto& slider = gain->getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    struct Case
    {
        const char* name;
        int wheelSwitch;
        bool inertial;
        bool moves;
    };

    for (const auto& c : { Case { "on", 1, false, true }, Case { "off", 0, false, false },
                           Case { "inertial", 1, true, false } })
    {
        SCOPED_TRACE (c.name);
        wheelOn = c.wheelSwitch;
        slider.setValue (0.0, juce::sendNotificationSync);
        GestureLog log (parameter (ids::gain));

        slider.mouseWheelMove (mouseEvent (slider, centre), wheelDelta (0.5f, c.inertial));

        EXPECT_EQ (slider.getValue() > 0.0, c.moves);
        EXPECT_EQ (log.begins, c.moves ? 1 : 0);
        EXPECT_EQ (behind.caught, 0);
    }

    behind.removeChildComponent (gain.get());
}

TEST_F (PhosphorKnobTest, HoveringTheKnobOrItsLabelPostsTheHelpAndLeavingClearsIt)
{
    juce::StringArray posted;
    gain->onHelpText = [&] (const juce::String& text) { posted.add (text); };

    for (juce::Component* part : { static_cast<juce::Component*> (&gain->getSlider()),
                                   static_cast<juce::Component*> (&gain->getValueLabel()) })
    {
        gain->mouseEnter (mouseEvent (*part, {}, {}, {}, 1, false, part));
        gain->mouseExit (mouseEvent (*part, {}, {}, {}, 1, false, part));
    }

    EXPECT_EQ (posted, juce::StringArray ({ "gain help", "", "gain help", "" }));
}

TEST_F (PhosphorKnobTest, EmphasisRecoloursTheGainLabelInTheHighlight)
{
    const auto labelColour = [this] { return gain->getValueLabel().findColour (juce::Label::textColourId); };
    EXPECT_EQ (labelColour(), theme.getColour (0.7f));

    gain->setEmphasised (true);
    EXPECT_EQ (labelColour(), theme.getColour (0.95f));

    setValue (ids::gain, 2.0f);
    EXPECT_EQ (labelColour(), theme.getColour (0.95f)) << "a value change keeps the emphasis";

    theme.setType (PhosphorThemeType::green);
    EXPECT_EQ (labelColour(), theme.getColour (0.95f));

    gain->setEmphasised (false);
    EXPECT_EQ (labelColour(), theme.getColour (0.7f));
}

TEST_F (PhosphorKnobTest, AKnobOnAMissingParameterIsAFreeSlider)
{
    PhosphorKnob loose (theme, processor->parameters, "no_such_parameter", "LOOSE", "", "");
    const auto before = processor->parameters.copyState().toXmlString();

    loose.getValueLabel().setText ("1", juce::sendNotificationSync);

    EXPECT_EQ (processor->parameters.copyState().toXmlString(), before);
}

TEST_F (PhosphorKnobTest, TheCaptionGlyphFollowsThePhosphor)
{
    composure->setBounds (0, 0, 126, 84);

    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        juce::Image image (juce::Image::ARGB, 32, 22, true);
        {
            juce::Graphics g (image);
            drawComposureGlyph (g, { 0.0f, 0.0f, 32.0f, 22.0f }, theme);
        }
        // The glyph's top band is solid at its middle.
        EXPECT_EQ (image.getPixelAt (16, 2).getARGB(), type == PhosphorThemeType::green ? 0xFF2A9A2Au : 0xFFA87618u);
        EXPECT_EQ (image.getPixelAt (16, 21).getAlpha(), 0) << "below the curve stays empty";
    }
}
} // namespace

#include "editor/PhosphorLookAndFeel.h"
#include "editor/UtilityRow.h"
#include "editor/widgets/ControlsRow.h"
#include "processor/StringIds.h"
#include "tests/editor/WidgetTestSupport.h"

using namespace widget_tests;

namespace
{
// The controls row above the utility row, as the editor stacks them, in the editor's
// look-and-feel.
class ControlStack : public juce::Component
{
public:
    ControlStack (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state) : theme (t), lookAndFeel (t), controls (t, state),
                                                                                 utility (t, state, nullptr)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (controls);
        addAndMakeVisible (utility);
        setSize (760, 84 + 4 + 30);
    }

    ~ControlStack() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (theme.getBackground()); }

    void resized() override
    {
        controls.setBounds (0, 0, 760, 84);
        utility.setBounds (0, 88, 760, 30);
    }

    PhosphorTheme& theme;
    PhosphorLookAndFeel lookAndFeel;
    ControlsRow controls;
    UtilityRow utility;
};

class ControlSnapshots : public WidgetTest
{
};

TEST_F (ControlSnapshots, AmberAndGreenWithAndWithoutBypassAtFullAndHalfScale)
{
    ControlStack stack (theme, processor->parameters);
    setValue (ids::gain, 3.5f);
    setValue (ids::composure, 62.0f);
    setValue (ids::grip, 40.0f);
    setValue (ids::energy, 75.0f);
    setValue (ids::foresight, 48.0f);
    setValue (ids::ceiling, -1.0f);
    stack.controls.foresightKnob.setMarker (120.0, true);
    stack.controls.gainKnob.setEmphasised (true);
    stack.utility.setKeyLinkState (true, 1, false, false);

    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        stack.lookAndFeel.applyThemeColours();

        for (const bool bypassed : { false, true })
        {
            setValue (ids::bypass, bypassed ? 1.0f : 0.0f);

            for (const float scale : { 1.0f, 0.5f })
            {
                const auto image = render (stack, scale);
                const auto name = juce::String ("controls_") + (type == PhosphorThemeType::green ? "green" : "amber")
                                  + (bypassed ? "_bypassed" : "") + (scale < 1.0f ? "_half" : "");
                writeSnapshotPng (image, name + ".png");

                // What each picture is for: its phosphor lit in the theme switch, and the
                // BYPASS button lit exactly while bypassed.
                const auto lit = theme.getColour (0.85f);
                const auto at = [&] (int x, int y) { return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
                const bool green = type == PhosphorThemeType::green;
                EXPECT_EQ (at (green ? 20 : 65, 96), lit) << name << ": the chosen phosphor";
                EXPECT_EQ (at (green ? 65 : 20, 96), theme.getBackground()) << name << ": the other phosphor";
                EXPECT_EQ (at (720, 92) == lit, bypassed) << name << ": BYPASS";
            }
        }
    }
}
} // namespace

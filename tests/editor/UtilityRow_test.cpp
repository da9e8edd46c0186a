#include "editor/UtilityRow.h"
#include "processor/StringIds.h"
#include "tests/editor/WidgetTestSupport.h"
#include "tests/support/CaseName.h"

using namespace widget_tests;

namespace
{
class UtilityRowTest : public WidgetTest
{
protected:
    UtilityRowTest() { row.setBounds (0, 0, 760, 30); }

    void moveTo (int x, int y) { row.mouseMove (mouseEvent (row, { (float) x, (float) y })); }
    void clickAt (int x, int y) { row.mouseDown (mouseEvent (row, { (float) x, (float) y }, juce::ModifierKeys::leftButtonModifier)); }

    std::vector<PhosphorThemeType> chosen;
    UtilityRow row { theme, processor->parameters, [this] (PhosphorThemeType type) { chosen.push_back (type); } };
};

struct KeyLinkCase
{
    friend void PrintTo (const KeyLinkCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    bool on;
    int linked;
    bool rateMismatch, pooling;
    const char* startsWith;
};

class UtilityRowKeyLinkText : public UtilityRowTest, public testing::WithParamInterface<KeyLinkCase>
{
};

TEST_P (UtilityRowKeyLinkText, DescribesTheLinkAsItStands)
{
    const auto& c = GetParam();
    row.setKeyLinkState (c.on, c.linked, c.rateMismatch, c.pooling);
    EXPECT_TRUE (row.getKeyLinkHelpText().startsWith (juce::String (juce::CharPointer_UTF8 (c.startsWith))))
        << row.getKeyLinkHelpText();
}

INSTANTIATE_TEST_SUITE_P (
    UtilityRow, UtilityRowKeyLinkText,
    testing::Values (
        KeyLinkCase { "Off", false, 0, false, false, "Key Link is OFF \xe2\x80\x94 click to link this instance's detector" },
        KeyLinkCase { "OffWinsOverEverything", false, 3, true, true, "Key Link is OFF" },
        KeyLinkCase { "RatesDiffer", true, 3, true, true, "Key Link inactive: linked instances run at different sample rates" },
        KeyLinkCase { "PoolingWithOneOther", true, 2, false, true, "Key Link: detectors linked with 1 other instance(s)." },
        KeyLinkCase { "PoolingCountFloorsAtOne", true, 1, false, true, "Key Link: detectors linked with 1 other instance(s)." },
        KeyLinkCase { "PoolingWithThreeOthers", true, 4, false, true, "Key Link: detectors linked with 3 other instance(s)." },
        KeyLinkCase { "OnAlone", true, 1, false, false, "Key Link ON. No other linked instances found yet" },
        KeyLinkCase { "OnNotPooling", true, 3, false, false, "Key Link ON but NOT pooling: 2 other instance(s) are linked" }),
    CaseName());

TEST_F (UtilityRowTest, HoverHelpFollowsTheMouseAcrossTheRow)
{
    juce::StringArray posted;
    row.onHelpText = [&] (const juce::String& text) { posted.add (text); };

    moveTo (120, 15);
    EXPECT_TRUE (row.isKeyLinkHovered());
    moveTo (30, 15);
    EXPECT_FALSE (row.isKeyLinkHovered()) << "the hand shows over KEY LINK only";
    moveTo (400, 15);
    row.mouseEnter (mouseEvent (row.getMatchButton(), {}, {}, {}, 1, false, &row.getMatchButton()));
    row.mouseExit (mouseEvent (row.getMatchButton(), {}, {}, {}, 1, false, &row.getMatchButton()));
    row.mouseEnter (mouseEvent (row.getBypassButton(), {}, {}, {}, 1, false, &row.getBypassButton()));

    ASSERT_EQ (posted.size(), 6);
    EXPECT_EQ (posted[0], row.getKeyLinkHelpText());
    EXPECT_EQ (posted[1], UtilityRow::phosphorHelpText);
    EXPECT_EQ (posted[2], "");
    EXPECT_EQ (posted[3], UtilityRow::matchHelpText);
    EXPECT_EQ (posted[4], "") << "leaving a button clears the line";
    EXPECT_EQ (posted[5], UtilityRow::bypassHelpText);
}

TEST_F (UtilityRowTest, ThePhosphorSwitchReportsOnlyAChangeAndKeyLinkReportsEveryClick)
{
    int keyLinkClicks = 0;
    row.onKeyLinkClicked = [&] { ++keyLinkClicks; };

    clickAt (60, 15); // AMBER while amber
    clickAt (20, 15); // GREEN
    theme.setType (PhosphorThemeType::green);
    clickAt (20, 15); // GREEN while green
    clickAt (130, 15);
    clickAt (130, 15);
    clickAt (300, 15);

    EXPECT_EQ (chosen, std::vector<PhosphorThemeType> { PhosphorThemeType::green });
    EXPECT_EQ (theme.getType(), PhosphorThemeType::green) << "the row never sets the theme itself";
    EXPECT_EQ (keyLinkClicks, 2);
}

TEST_F (UtilityRowTest, MatchAndBypassDriveTheirParametersInOneGestureAndFollowTheHost)
{
    for (const auto* id : { &ids::bypass, &ids::match })
    {
        auto& button = *id == ids::bypass ? row.getBypassButton() : row.getMatchButton();
        SCOPED_TRACE (id->toStdString());
        GestureLog log (parameter (*id));

        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

        EXPECT_EQ (valueOf (*id), 1.0f);
        EXPECT_TRUE (button.getToggleState());
        EXPECT_EQ (log.begins, 1);
        EXPECT_EQ (log.ends, 1);

        setValue (*id, 0.0f);
        EXPECT_FALSE (button.getToggleState()) << "the host's change reaches the button";
    }
}

TEST_F (UtilityRowTest, PaintsTheChosenPhosphorAndTheKeyLinkBox)
{
    const auto background = theme.getBackground();

    auto image = render (row);
    EXPECT_EQ (image.getPixelAt (55, 5), theme.getColour (0.85f)) << "AMBER lit";
    EXPECT_EQ (image.getPixelAt (12, 5), background) << "GREEN unlit";
    EXPECT_EQ (image.getPixelAt (104, 5), background) << "Key Link off: no fill";

    row.setKeyLinkState (true, 1, false, false);
    image = render (row);
    EXPECT_EQ (image.getPixelAt (104, 5), theme.getColour (0.7f)) << "on, alone";

    row.setKeyLinkState (true, 3, true, true);
    image = render (row);
    EXPECT_EQ (image.getPixelAt (104, 5), theme.getColour (0.3f)) << "rates differ: dim, not breathing";

    theme.setType (PhosphorThemeType::green);
    image = render (row);
    EXPECT_EQ (image.getPixelAt (12, 5), theme.getColour (0.85f)) << "GREEN lit";
    EXPECT_EQ (image.getPixelAt (55, 5), theme.getBackground());
}

TEST_F (UtilityRowTest, TheButtonsSitAtTheRightEdge)
{
    EXPECT_EQ (row.getMatchButton().getBounds(), juce::Rectangle<int> (585, 1, 88, 28));
    EXPECT_EQ (row.getBypassButton().getBounds(), juce::Rectangle<int> (681, 1, 78, 28));
    EXPECT_FALSE (row.getBypassButton().getWantsKeyboardFocus());
    EXPECT_TRUE (row.getBypassButton().getClickingTogglesState());
}
} // namespace

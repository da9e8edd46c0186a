#include "editor/PluginEditor.h"
#include "processor/GrStripRange.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedWrapperType.h"

#include <thread>

using namespace state_test;
using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
std::unique_ptr<PluginProcessor> makeAaxProcessor()
{
    const ScopedWrapperType aax (Wrapper::wrapperType_AAX);
    return std::make_unique<PluginProcessor>();
}

const juce::AudioChannelSet surround71 = juce::AudioChannelSet::create7point1();
const juce::AudioChannelSet surround51 = juce::AudioChannelSet::create5point1();
} // namespace

TEST (RestoredStateAndTheDefault, AStateSavedWithoutAnEditorIsNotOverwrittenByTheFirstEditorsDefault)
{
    auto source = makeAaxProcessor(); // its editor was never opened
    setValue (*source, ids::gain, 6.0f);
    const auto blob = saveState (*source);

    writePreset ("Default.V19Preset", { { ids::gain, -6.0f } });

    auto restored = makeAaxProcessor();
    restore (*restored, blob);
    EXPECT_FALSE (restored->isFreshEditorState());

    {
        PluginEditor editor (*restored);
        EXPECT_FALSE (restored->presetSession().hasTriedDefaultPreset());
        EXPECT_FLOAT_EQ (valueOf (*restored, ids::gain), 6.0f);
    }

    // Without a restore the first editor does apply the Default.
    auto fresh = makeAaxProcessor();
    EXPECT_TRUE (fresh->isFreshEditorState());
    PluginEditor editor (*fresh);
    EXPECT_TRUE (fresh->presetSession().hasTriedDefaultPreset());
    EXPECT_FLOAT_EQ (valueOf (*fresh, ids::gain), -6.0f);
}

TEST (RestoredStateAndTheDefault, ARefusedRestoreLeavesTheStateFresh)
{
    auto processor = makeAaxProcessor();
    const char junk[] = "not a state";
    processor->setStateInformation (junk, (int) sizeof (junk));
    EXPECT_TRUE (processor->isFreshEditorState());
}

TEST (MeterRef51Request, AnEditorOpenedBeforeTheFirstPrepareKeepsTheSavedChoice)
{
    PluginProcessor source;
    PluginProcessorTestAccess::updateMeterRef51Allowed (source, surround71);
    ASSERT_TRUE (source.setMeterRef51 (true));
    const auto blob = saveState (source);

    PluginProcessor processor;
    restore (processor, blob);
    EXPECT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load()); // not prepared yet: no layout allows it

    {
        PluginEditor editor (processor);
        EXPECT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load());
        EXPECT_TRUE (processor.getMeterRef51Request());
        EXPECT_EQ (processor.getExtra (ids::meterRef51), juce::String ("1"));
    }

    // The first prepare, with no editor open, follows the saved choice.
    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround71);
    EXPECT_TRUE (PluginProcessorTestAccess::meterRef51 (processor).load());
}

TEST (MeterRef51Request, ARestoreAppliesTheRequestAtOnceWhereTheLayoutAllowsIt)
{
    PluginProcessor processor;
    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround71);
    ASSERT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load());

    juce::XmlElement xml (ids::treeType);
    auto* extra = xml.createNewChildElement (ids::extra);
    extra->setAttribute (ids::idAttribute, ids::meterRef51);
    extra->setAttribute (ids::valueAttribute, "1");
    restore (processor, blobOf (xml));

    EXPECT_TRUE (PluginProcessorTestAccess::meterRef51 (processor).load());

    // A state without the entry turns it off again.
    restore (processor, blobOf (juce::XmlElement (ids::treeType)));
    EXPECT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load());
}

TEST (MeterRef51Request, TheSwitchRunsWhileRequestedAndAllowedAndTheRequestSurvivesSmallerLayouts)
{
    PluginProcessor processor;

    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround51);
    EXPECT_FALSE (processor.setMeterRef51 (true));
    EXPECT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load());
    EXPECT_EQ (processor.getExtra (ids::meterRef51), juce::String ("1"));
    EXPECT_TRUE (processor.setMeterRef51 (false));
    EXPECT_EQ (processor.getExtra (ids::meterRef51), juce::String ("0"));

    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround71);
    EXPECT_TRUE (processor.setMeterRef51 (true));
    EXPECT_TRUE (PluginProcessorTestAccess::meterRef51 (processor).load());

    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround51); // a prepare on 5.1
    EXPECT_FALSE (PluginProcessorTestAccess::meterRef51 (processor).load());
    EXPECT_TRUE (processor.getMeterRef51Request());

    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, juce::AudioChannelSet::create7point1point4());
    EXPECT_TRUE (PluginProcessorTestAccess::meterRef51 (processor).load());
}

namespace
{
struct StoredRequestCase
{
    const char* name;
    friend void PrintTo (const StoredRequestCase& c, std::ostream* os) { *os << c.name; }

    juce::var stored;
    bool on;
};

class MeterRef51Stored : public testing::TestWithParam<StoredRequestCase>
{
};
} // namespace

// What the editor opens with on a layout that allows the reference: only a bool (or the text a
// saved state keeps for one) switches it on.
TEST_P (MeterRef51Stored, OnlyABoolTurnsTheReferenceOnWhenTheEditorOpens)
{
    PluginProcessor processor;
    PluginProcessorTestAccess::updateMeterRef51Allowed (processor, surround71);
    processor.setExtra (GetParam().stored, ids::meterRef51, ids::extra);

    PluginEditor editor (processor);
    EXPECT_EQ (processor.getMeterRef51Request(), GetParam().on);
    EXPECT_EQ (PluginProcessorTestAccess::meterRef51 (processor).load(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P (
    Values, MeterRef51Stored,
    testing::Values (StoredRequestCase { "bool_true", juce::var (true), true },
                     StoredRequestCase { "bool_false", juce::var (false), false },
                     StoredRequestCase { "saved_on", juce::var ("1"), true },
                     StoredRequestCase { "saved_off", juce::var ("0"), false },
                     StoredRequestCase { "word_true", juce::var ("true"), false },
                     StoredRequestCase { "word_yes", juce::var ("yes"), false },
                     StoredRequestCase { "other_number", juce::var ("2"), false },
                     StoredRequestCase { "number_with_text", juce::var ("1 on"), false },
                     StoredRequestCase { "an_int", juce::var (1), false },
                     StoredRequestCase { "empty", juce::var (juce::String()), false }),
    CaseName());

namespace
{
struct RangeCase
{
    const char* name;
    friend void PrintTo (const RangeCase& c, std::ostream* os) { *os << c.name; }

    const char* text;
    int expected;
};

class GrStripRangeTest : public testing::TestWithParam<RangeCase>
{
};
} // namespace

TEST_P (GrStripRangeTest, IsRangeCheckedBeforeTheConversionToInt)
{
    EXPECT_EQ (grStripRange::fromText (GetParam().text), GetParam().expected);

    // The same through a preset's application.
    PluginProcessor processor;
    PresetSnapshot preset;
    preset.extras[ids::grStripMaxRange] = GetParam().text;
    processor.applyGrStripRangeExtra (preset);
    EXPECT_EQ (processor.getExtra (ids::grStripMaxRange), juce::String (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (
    Texts, GrStripRangeTest,
    testing::Values (RangeCase { "minus_three", "-3", -3 }, RangeCase { "minus_six_and_a_half_to_even", "-6.5", -6 },
                     RangeCase { "minus_seven_and_a_half_to_even", "-7.5", -8 }, RangeCase { "blanks_around", "  -12 ", -12 },
                     RangeCase { "minus_one_hundred", "-100", -100 }, RangeCase { "minus_one_hundred_and_a_half", "-100.5", -100 },
                     RangeCase { "beyond_minus_one_hundred", "-100.6", -4 }, RangeCase { "minus_one", "-1", -1 },
                     RangeCase { "rounds_to_zero", "-0.4", -4 }, RangeCase { "half_rounds_to_zero", "-0.5", -4 },
                     RangeCase { "huge_negative", "-3e9", -4 }, RangeCase { "positive", "3", -4 }, RangeCase { "zero", "0", -4 },
                     RangeCase { "letters", "abc", -4 }, RangeCase { "empty", "", -4 }, RangeCase { "nan", "nan", -4 },
                     RangeCase { "minus_infinity", "-inf", -4 }, RangeCase { "unit_after_the_number", "-9 dB", -9 }),
    CaseName());

namespace
{
// Match on with a capture held (the flag a held capture leaves), and the events of Match alone.
void holdMatch (PluginProcessor& processor)
{
    setValue (processor, ids::match, 1.0f);
    PluginProcessorTestAccess::matchGone (processor) = false;
}

std::vector<juce::String> matchEvents (const HostLog& log)
{
    std::vector<juce::String> events;
    for (const auto& event : log.events)
        if (event.contains (ids::match))
            events.push_back (event);
    return events;
}

const std::vector<juce::String> matchOffGesture { "begin " + ids::match, ids::match + "=0", "end " + ids::match };
} // namespace

TEST (MatchOff, APresetLoadOnTheMessageThreadSwitchesMatchOffAtOnceInOneGesturePreparedOrNot)
{
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "before the first prepare");
        PluginProcessor processor;
        if (prepared)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
        }
        holdMatch (processor);

        HostLog log (processor);
        processor.applyPresetWithDefaults (processor.makePresetFromCurrentState ("Warm", {}), "Warm");

        EXPECT_FLOAT_EQ (valueOf (processor, ids::match), 0.0f);
        EXPECT_FLOAT_EQ (ParameterCache::load (processor.parameterCache.cachedMatch), 0.0f);
        EXPECT_EQ (matchEvents (log), matchOffGesture);
        EXPECT_FALSE (PluginProcessorTestAccess::matchGone (processor).load());

        processor.timerCallback (PluginProcessor::linkTimerId);
        EXPECT_EQ (matchEvents (log).size(), 3u) << "nothing left for timer 9";
    }
}

TEST (MatchOff, TimerNineSwitchesMatchOffWhenAPresetWasAppliedOffTheMessageThread)
{
    PluginProcessor processor;
    holdMatch (processor);
    const auto preset = processor.makePresetFromCurrentState ({}, {});

    std::thread hostThread ([&] { processor.applyPresetValues (preset); });
    hostThread.join();
    ASSERT_TRUE (PluginProcessorTestAccess::matchGone (processor).load());
    ASSERT_FLOAT_EQ (valueOf (processor, ids::match), 1.0f);

    HostLog log (processor);
    PluginProcessorTestAccess::turnMatchOffWhenGone (processor);

    EXPECT_FLOAT_EQ (valueOf (processor, ids::match), 0.0f);
    EXPECT_EQ (log.events, matchOffGesture);
    EXPECT_FALSE (PluginProcessorTestAccess::matchGone (processor).load());

    // Nothing more to do on the next tick.
    PluginProcessorTestAccess::turnMatchOffWhenGone (processor);
    EXPECT_EQ (log.events.size(), 3u);
}

TEST (MatchOff, AGoneMatchWhileMatchIsOffOnlyClearsTheFlag)
{
    PluginProcessor processor;
    PluginProcessorTestAccess::matchGone (processor) = true;

    HostLog log (processor);
    PluginProcessorTestAccess::turnMatchOffWhenGone (processor);
    EXPECT_TRUE (log.events.empty());
    EXPECT_FALSE (PluginProcessorTestAccess::matchGone (processor).load());
}

TEST (MatchOff, AFailedCaptureIsSwitchedOffByTimerNine)
{
    PluginProcessor processor; // nothing measured yet: a capture cannot hold
    setValue (processor, ids::match, 1.0f);
    ASSERT_FLOAT_EQ (valueOf (processor, ids::match), 1.0f);
    EXPECT_FLOAT_EQ (ParameterCache::load (processor.parameterCache.cachedMatch), 0.0f);
    EXPECT_TRUE (PluginProcessorTestAccess::matchGone (processor).load());

    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::match), 0.0f);
}

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/ParameterLog.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <memory>

using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
struct FakeClock
{
    juce::uint32 nowMs = 0xfffff000u; // near the wrap, so the deadline arithmetic must wrap
    PluginEditor::Clock clock()
    {
        return [this] { return nowMs; };
    }
};

// Records the host notifications that say "state outside the parameters changed".
struct HostNotifications : juce::AudioProcessorListener
{
    int nonParameterChanges = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++nonParameterChanges;
    }
};

class PluginEditorTest : public testing::Test
{
protected:
    void makeProcessor (Wrapper wrapper)
    {
        const ScopedWrapperType scope (wrapper);
        processor = std::make_unique<PluginProcessor>();
        processor->addListener (&notifications);
    }

    std::unique_ptr<PluginEditor> makeEditor() { return std::make_unique<PluginEditor> (*processor, clock.clock()); }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->removeListener (&notifications);
    }

    FakeClock clock;
    HostNotifications notifications;
    std::unique_ptr<PluginProcessor> processor;
};
} // namespace

TEST_F (PluginEditorTest, FirstEditorShowsThePendingMessageForEightSecondsLaterOnesShowNothing)
{
    makeProcessor (Wrapper::wrapperType_VST3);
    processor->pendingMessage = "The Default is a folder. Remove it.";

    auto first = makeEditor();
    EXPECT_EQ (inside (*first).getStatusText(), juce::String ("The Default is a folder. Remove it."));
    EXPECT_TRUE (processor->pendingMessage.isEmpty());

    clock.nowMs += PluginEditor::pendingMessageMs - 1;
    inside (*first).timerCallback (PluginEditor::statusTimerId);
    EXPECT_TRUE (inside (*first).isTransientMessageActive());
    EXPECT_TRUE (inside (*first).getStatusText().isNotEmpty());

    clock.nowMs += 1;
    inside (*first).timerCallback (PluginEditor::statusTimerId);
    EXPECT_FALSE (inside (*first).isTransientMessageActive());
    EXPECT_TRUE (inside (*first).getStatusText().isEmpty());

    first.reset();
    auto second = makeEditor();
    EXPECT_TRUE (inside (*second).getStatusText().isEmpty());
    EXPECT_FALSE (inside (*second).isTransientMessageActive());
}

TEST_F (PluginEditorTest, UnderAaxTheFirstEditorOnAFreshStateAppliesTheDefault)
{
    makeProcessor (Wrapper::wrapperType_AAX);
    EXPECT_FALSE (processor->presetSession().hasTriedDefaultPreset());

    auto editor = makeEditor();
    EXPECT_TRUE (processor->presetSession().hasTriedDefaultPreset());
}

TEST_F (PluginEditorTest, UnderAaxAStateWithAWindowWidthIsNotFresh)
{
    makeProcessor (Wrapper::wrapperType_AAX);
    processor->parameters.state.setProperty (ids::windowWidth, 900, nullptr);

    auto editor = makeEditor();
    EXPECT_FALSE (processor->presetSession().hasTriedDefaultPreset());
}

TEST_F (PluginEditorTest, HostTickReportsNonParameterStateOnceAndClearsTheFlag)
{
    makeProcessor (Wrapper::wrapperType_VST3);
    auto editor = makeEditor();

    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 0);

    processor->stateDirty = true;
    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 1);
    EXPECT_FALSE (processor->stateDirty.load());

    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 1);
}

TEST_F (PluginEditorTest, ANewWidthIsReportedOnceItHasStayedForOneTick)
{
    makeProcessor (Wrapper::wrapperType_VST3);
    auto editor = makeEditor();

    editor->setSize (editor->getWidth() + 100, editor->getHeight());
    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 0); // still moving, as far as the tick knows

    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 1);

    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (notifications.nonParameterChanges, 1);
}

TEST_F (PluginEditorTest, AudioUnitHostsAlsoSeeInfoDumpPulsedInsideOneGesture)
{
    for (auto wrapper : { Wrapper::wrapperType_AudioUnit, Wrapper::wrapperType_AudioUnitv3, Wrapper::wrapperType_VST3 })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        makeProcessor (wrapper);
        auto editor = makeEditor();

        ParameterLog log;
        auto* dumpInfo = processor->parameters.getParameter (ids::dumpInfo);
        ASSERT_NE (dumpInfo, nullptr);
        dumpInfo->addListener (&log);

        processor->stateDirty = true;
        inside (*editor).timerCallback (PluginEditor::hostTimerId);
        dumpInfo->removeListener (&log);

        const bool audioUnit = wrapper != Wrapper::wrapperType_VST3;
        EXPECT_EQ (log.events.joinIntoString (" "), audioUnit ? juce::String ("begin 1.0 0.0 end") : juce::String());
        EXPECT_EQ (dumpInfo->getValue(), 0.0f);

        editor.reset();
        processor->removeListener (&notifications);
        processor.reset();
    }
}

// The built VST3 and LV2 bundles in JUCE's own hosting: they load, play audio, hand their
// state to a second instance, and show the gain-reduction readout where the format has it.
#include "tests/host/BuiltPlugins.h"
#include "tests/host/HostedFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{
using Instance = HostedFormat::Instance;

const juce::String readoutName { "Gain Reduction" };
// Parameters the round trip leaves at their defaults: a saved state always has Match off, and
// InfoDump only signals hosts.
const juce::StringArray untouchedByRoundTrip { readoutName, "Match", "InfoDump" };

struct FormatCase
{
    std::string name;
    bool hasReadoutParameter; // only VST3 of these formats shows a host gain-reduction meter

    friend void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class JuceHosting : public testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override { hosted.load (isVst3()); }

    bool isVst3() const { return GetParam().name == "VST3"; }

    Instance makeInstance() { return hosted.makeInstance(); }

    // Plays one block of a 997 Hz sine through `instance` (in place) and returns it.
    juce::AudioBuffer<float>& play (juce::AudioPluginInstance& instance, float amplitude)
    {
        builtPlugins::fillSine (buffer, playedSamples, amplitude);
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
        playedSamples += buffer.getNumSamples();
        return buffer;
    }

    // One step of a host's life between looks: a block of audio, then pending messages.
    void playAndDispatch (juce::AudioPluginInstance& instance, float amplitude)
    {
        play (instance, amplitude);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    static juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;
        return nullptr;
    }

    HostedFormat hosted;
    const juce::PluginDescription& description = hosted.description;
    juce::AudioBuffer<float> buffer { 2, builtPlugins::blockSize };
    int64_t playedSamples = 0;
};
} // namespace

TEST_P (JuceHosting, LoadsAndPlaysAudio)
{
    EXPECT_EQ (description.name, "V19 Zelna");
    EXPECT_EQ (description.manufacturerName, "Quenmar");
    EXPECT_FALSE (description.isInstrument);

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    const float amplitude = juce::Decibels::decibelsToGain (-12.0f);
    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        const auto& out = play (*instance, amplitude);
        ASSERT_TRUE (builtPlugins::allFinite (out)) << "block " << block;
        EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), 1.0f) << "block " << block;
        if (block >= 20) // well after any latency
            energy += out.getRMSLevel (0, 0, out.getNumSamples()) + out.getRMSLevel (1, 0, out.getNumSamples());
    }
    EXPECT_GT (energy / 40.0, 0.5 * amplitude / std::sqrt (2.0)) << "the audio did not come through";

    instance->releaseResources();
}

TEST_P (JuceHosting, StateRestoredIntoASecondInstanceCarriesEveryParameter)
{
    auto first = makeInstance();
    ASSERT_NE (first, nullptr);

    auto& parameters = first->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        if (untouchedByRoundTrip.contains (parameter->getName (1024)))
            continue;

        // Multiples of 1/20 lie on the 0.1 step of every range here, so the plug-in keeps them
        // exactly as sent and the first instance's host-side values stay true.
        const float defaultValue = parameter->getDefaultValue();
        float value = parameter->isBoolean() || parameter->getNumSteps() == 2
                          ? 1.0f - std::round (defaultValue)
                          : 0.05f * (float) (2 + (3 * i) % 15);
        if (std::abs (value - defaultValue) < 0.05f)
            value += 0.1f;
        parameter->setValueNotifyingHost (value);
    }

    for (int block = 0; block < 4; ++block)
        playAndDispatch (*first, 0.25f);

    juce::MemoryBlock state;
    first->getStateInformation (state);

    auto second = makeInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    auto& restored = second->getParameters();
    ASSERT_EQ (restored.size(), parameters.size());

    juce::StringArray differing;
    const auto collectDifferences = [&] {
        differing.clear();
        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto name = parameters[i]->getName (1024);
            EXPECT_EQ (restored[i]->getName (1024), name);
            if (name != readoutName && std::abs (restored[i]->getValue() - parameters[i]->getValue()) > 1.0e-4f)
                differing.add (name + " " + juce::String (parameters[i]->getValue()) + " -> "
                               + juce::String (restored[i]->getValue()));
        }
        return differing.isEmpty();
    };

    const bool carried = builtPlugins::waitUntil (
        collectDifferences, [&] { playAndDispatch (*second, 0.25f); },
        std::chrono::milliseconds (1500));

    EXPECT_TRUE (carried) << differing.joinIntoString ("\n");
}

TEST_P (JuceHosting, GainReductionReadoutIsShownWhereTheFormatHasIt)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    auto* readout = findByName (*instance, readoutName);

    if (! GetParam().hasReadoutParameter)
    {
        EXPECT_EQ (readout, nullptr);
        return;
    }

    ASSERT_NE (readout, nullptr);
    EXPECT_FALSE (readout->isAutomatable());

    // JUCE 7.0.5's VST3 host hands the values a plug-in sends back from its audio thread to the
    // edit controller only, never to its own parameter objects, so the readout can move only in
    // hosts that read those values: Vst3GainReduction checks it while limiting.
    for (int block = 0; block < 20; ++block)
        playAndDispatch (*instance, juce::Decibels::decibelsToGain (-20.0f));
    EXPECT_EQ (readout->getValue(), 0.0f) << "nothing is limited at -20 dBFS";
}

namespace
{
// True when an X display can be opened. Xvfb runs no window manager, so the atoms a window
// manager makes do not exist, and JUCE 7.0.5 (which only looks them up) would send requests
// with atom 0, a fatal X error: they are made here, before JUCE starts and reads its atoms
// (hence the static below). The connection stays open for the whole run: an X server resets,
// dropping the atoms, when its last client leaves.
bool prepareXDisplay()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

    static void* const display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
    if (display != nullptr && internAtom != nullptr)
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                  "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "KWM_WIN_DECORATION", "_WIN_HINTS" })
            internAtom (display, name, 0);

    return display != nullptr;
}

const bool haveXDisplay = prepareXDisplay();
} // namespace

// Needs a display (xvfb-run -a): a hosted editor lives in a native window of its own.
TEST_P (JuceHosting, OpensItsEditorAtTheDesignSize)
{
    if (! haveXDisplay || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("V19 Zelna host test", juce::Colours::black, 0);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);

    for (int block = 0; block < 20; ++block)
        playAndDispatch (*instance, 0.25f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 643);
    EXPECT_TRUE (editor->isShowing());

    window.clearContentComponent();
    editor.reset();
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, JuceHosting,
                          testing::Values (FormatCase { "VST3", true }, FormatCase { "LV2", false }),
                          [] (const auto& testInfo) { return testInfo.param.name; });

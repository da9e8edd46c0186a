// The editor of the built VST3 and LV2 in real windows, opened through JUCE's hosting as a host
// opens it (under Xvfb: tests/host/with_display.sh): shown, resized, closed and opened
// again, two instances' editors at once, and open while audio plays on another thread and the
// host saves and restores the state.
#include "tests/host/HostedFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{
using Instance = HostedFormat::Instance;

struct WindowCase
{
    std::string name;
    bool vst3;

    friend void PrintTo (const WindowCase& c, std::ostream* os) { *os << c.name; }
};

// A host's plug-in window: the editor as its content, following the editor's size.
class HostWindow final : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow ("V19 Zelna host window", juce::Colours::darkgrey, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }
};

// An editor and its window; closing deletes the window first, as hosts do.
struct OpenEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;

    void close()
    {
        window = nullptr;
        editor = nullptr;
    }
};

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

class EditorWindows : public testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "these tests need a display: run them through tests/host/with_display.sh";
        hosted.load (GetParam().vst3);
    }

    Instance makeInstance() { return hosted.makeInstance(); }

    static OpenEditor open (juce::AudioPluginInstance& instance)
    {
        OpenEditor opened;
        opened.editor.reset (instance.createEditor());
        if (opened.editor != nullptr)
        {
            opened.window = std::make_unique<HostWindow> (*opened.editor);
            dispatchFor (200); // the native view is attached and painted
        }
        return opened;
    }

    static void expectShowing (const OpenEditor& opened, const char* when)
    {
        ASSERT_NE (opened.editor, nullptr) << when;
        EXPECT_TRUE (opened.window->isOnDesktop()) << when;
        EXPECT_TRUE (opened.editor->isShowing()) << when;
        EXPECT_GE (opened.editor->getWidth(), 410) << when;
        EXPECT_GE (opened.editor->getHeight(), 338) << when;
    }

    HostedFormat hosted;
};

// A host's audio thread: blocks of a sine under the instance's callback lock until stopped.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instance)
        : thread ([this, &instance] {
              juce::AudioBuffer<float> buffer (2, builtPlugins::blockSize);
              juce::MidiBuffer midi;
              int64_t played = 0;
              while (! stop.load())
              {
                  builtPlugins::fillSine (buffer, played, 0.9f);
                  {
                      const juce::ScopedLock lock (instance.getCallbackLock());
                      instance.processBlock (buffer, midi);
                  }
                  played += buffer.getNumSamples();
                  blocks.fetch_add (1);
                  finite = finite.load() && builtPlugins::allFinite (buffer);
                  std::this_thread::sleep_for (std::chrono::milliseconds (2));
              }
          })
    {
    }

    ~AudioThread() { join(); }

    void join()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace

TEST_P (EditorWindows, OpensResizesClosesAndReopens)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);

    auto opened = open (*instance);
    expectShowing (opened, "first opening");

    // The host resizes its window, keeping the editor's aspect ratio: the editor follows.
    const auto before = opened.editor->getBounds();
    opened.window->setSize (opened.window->getWidth() + 220, opened.window->getHeight() + 181);
    EXPECT_TRUE (builtPlugins::waitUntil ([&] { return opened.editor->getWidth() == before.getWidth() + 220; },
                                          [] { dispatchFor (20); }, std::chrono::milliseconds (1500)))
        << "the editor stayed " << opened.editor->getWidth() << " x " << opened.editor->getHeight();
    expectShowing (opened, "after the resize");

    opened.close();
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    dispatchFor (100);

    auto reopened = open (*instance);
    expectShowing (reopened, "second opening");
    reopened.close();
}

TEST_P (EditorWindows, TwoInstancesShowTheirEditorsAtOnce)
{
    auto first = makeInstance();
    auto second = makeInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto firstEditor = open (*first);
    auto secondEditor = open (*second);
    dispatchFor (300);
    expectShowing (firstEditor, "first instance");
    expectShowing (secondEditor, "second instance");

    // Closed in the order they were opened: the first editor goes while the second stays.
    firstEditor.close();
    dispatchFor (200);
    expectShowing (secondEditor, "second instance, after the first closed");
    secondEditor.close();
}

TEST_P (EditorWindows, StaysOpenWhileAudioPlaysAndTheHostSavesAndRestores)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    auto opened = open (*instance);
    expectShowing (opened, "opening");

    AudioThread audio (*instance);
    juce::MemoryBlock state;
    for (int round = 0; round < 12; ++round)
    {
        instance->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u) << "round " << round;
        instance->setStateInformation (state.getData(), (int) state.getSize());
        dispatchFor (50);
    }
    audio.join();

    EXPECT_GT (audio.blocks.load(), 10) << "the audio thread hardly ran";
    EXPECT_TRUE (audio.finite.load());
    expectShowing (opened, "after the saves and restores");
    opened.close();
}

// A state restored right after the editor opened brings its window width along.
TEST_P (EditorWindows, StateRestoredSoonAfterOpeningSetsTheWidth)
{
#if ! V19_EDITOR_ADOPTS_RESTORED_WIDTH
    GTEST_SKIP() << "the editor's state timer does not adopt a restored width yet "
                    "(V19_EDITOR_ADOPTS_RESTORED_WIDTH in cmake/HostTests.cmake)";
#endif
    constexpr int restoredWidth = 1000;

    // A project saved with a wider window: its host made the editor 1000 wide.
    auto saved = makeInstance();
    ASSERT_NE (saved, nullptr);
    auto wide = open (*saved);
    expectShowing (wide, "the saved instance");
    // At the editor's aspect ratio, which its constrainer keeps.
    const int restoredHeight = juce::roundToInt (restoredWidth * 643.0 / 780.0);
    wide.window->setSize (wide.window->getWidth() + (restoredWidth - wide.editor->getWidth()),
                          wide.window->getHeight() + (restoredHeight - wide.editor->getHeight()));
    ASSERT_TRUE (builtPlugins::waitUntil ([&] { return wide.editor->getWidth() == restoredWidth; },
                                          [] { dispatchFor (20); }, std::chrono::milliseconds (2000)))
        << "the editor is " << wide.editor->getWidth() << " wide";
    dispatchFor (200);
    juce::MemoryBlock state;
    saved->getStateInformation (state);
    wide.close();

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    auto opened = open (*instance);
    expectShowing (opened, "opening");
    ASSERT_NE (opened.editor->getWidth(), restoredWidth);

    instance->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (builtPlugins::waitUntil ([&] { return opened.editor->getWidth() == restoredWidth; },
                                          [] { dispatchFor (20); }, std::chrono::milliseconds (1500)))
        << "the window stayed " << opened.editor->getWidth() << " wide";
    opened.close();
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorWindows,
                          testing::Values (WindowCase { "VST3", true }, WindowCase { "LV2", false }),
                          [] (const auto& testInfo) { return testInfo.param.name; });

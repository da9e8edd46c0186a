// What the editor costs the message thread: painting the whole window, and one second of its
// timers while the meters move and while nothing changes. Only the plug-in's own entry point
// is used (the processor hosts create and the editor its createEditor returns), so the figures
// are those of whichever editor the plug-in ships.
#include "bench/editor/CountingPeer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// A processor as a host makes it, prepared for stereo, with the editor it returns.
struct OpenedEditor
{
    explicit OpenedEditor (bool withEditor = true)
        : processor (createPluginFilter())
    {
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        if (withEditor)
            editor.reset (processor->createEditorIfNeeded());
    }

    ~OpenedEditor()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
        editor = nullptr;
        processor->releaseResources();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A host's audio thread at real-time pace: a 997 Hz sine whose level wanders between -30 and
// -3 dBFS over two seconds (the meters and the gain reduction move), or silence.
class PacedAudio
{
public:
    PacedAudio (juce::AudioProcessor& processor, bool moving)
        : thread ([this, &processor, moving] {
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;
              const auto blockTime = std::chrono::microseconds ((int64_t) (1.0e6 * blockSize / sampleRate));
              auto next = std::chrono::steady_clock::now();
              int64_t played = 0;
              while (! stop.load())
              {
                  buffer.clear();
                  if (moving)
                      fillWanderingSine (buffer, played);
                  {
                      const juce::ScopedLock lock (processor.getCallbackLock());
                      processor.processBlock (buffer, midi);
                  }
                  played += blockSize;
                  next += blockTime;
                  std::this_thread::sleep_until (next);
              }
          })
    {
    }

    ~PacedAudio()
    {
        stop = true;
        thread.join();
    }

private:
    static void fillWanderingSine (juce::AudioBuffer<float>& buffer, int64_t start)
    {
        constexpr double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (double) (start + i) / sampleRate;
            const double db = -16.5 + 13.5 * std::sin (twoPi * 0.5 * t);
            const auto sample = (float) (juce::Decibels::decibelsToGain (db) * std::sin (twoPi * 997.0 * t));
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, sample);
        }
    }

    std::atomic<bool> stop { false };
    std::thread thread;
};

// One frame of the whole editor, painted from scratch at display scale 1 or 2.
void BM_PaintWholeEditor (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    OpenedEditor opened;
    {
        // Meters and readouts with something on them.
        PacedAudio audio (*opened.processor, true);
        dispatchFor (700);
    }

    for (auto _ : state)
    {
        auto frame = opened.editor->createComponentSnapshot (opened.editor->getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (frame);
    }

    state.SetLabel (juce::String (opened.editor->getWidth()).toStdString() + "x"
                    + juce::String (opened.editor->getHeight()).toStdString() + " at scale "
                    + juce::String (scale, 0).toStdString());
}
BENCHMARK (BM_PaintWholeEditor)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MinTime (1.0);

// One second of the editor on a window (a CountingPeer): its timers run, it asks for
// repaints, and the window paints what was asked at 60 Hz. Time is the message thread's CPU
// time per second; the counters are per second of that run.
void BM_EditorTimersOneSecond (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    OpenedEditor opened;
    CountingWindow window (*opened.editor);
    auto& peer = window.getCountingPeer();
    PacedAudio audio (*opened.processor, moving);
    dispatchFor (1500); // past the opening paints and the first readouts

    // The window must see what the editor asks for, or every count below would read 0.
    peer.resetCounts();
    opened.editor->repaint();
    peer.performAnyPendingRepaintsNow();
    if (peer.getCounts().repaintRequests == 0 || peer.getCounts().frames == 0)
    {
        state.SkipWithError ("the counting window did not see the editor's repaint");
        return;
    }

    CountingPeer::Counts total;
    for (auto _ : state)
    {
        peer.resetCounts();
        dispatchFor (1000);
        total.repaintRequests += peer.getCounts().repaintRequests;
        total.frames += peer.getCounts().frames;
        total.paintedPixels += peer.getCounts().paintedPixels;
    }

    const auto perSecond = [] (int64_t value) { return benchmark::Counter ((double) value, benchmark::Counter::kAvgIterations); };
    state.counters["repaints/s"] = perSecond (total.repaintRequests);
    state.counters["frames/s"] = perSecond (total.frames);
    state.counters["kpixels/s"] = perSecond (total.paintedPixels / 1000);
    state.SetLabel (moving ? "meters moving" : "silent, nothing changing");
}
BENCHMARK (BM_EditorTimersOneSecond)->ArgName ("moving")->Arg (1)->Arg (0)->Iterations (3)->Unit (benchmark::kMillisecond);

// The floor under the figures above: the same second with the processor and its audio but no
// editor, an empty component in the window (the message loop, the 60 Hz frame clock, the
// processor's own timer).
void BM_HarnessWithoutEditor (benchmark::State& state)
{
    OpenedEditor opened (false);
    juce::Component empty;
    empty.setSize (780, 643);
    CountingWindow window (empty);
    PacedAudio audio (*opened.processor, true);
    dispatchFor (500);

    for (auto _ : state)
        dispatchFor (1000);
}
BENCHMARK (BM_HarnessWithoutEditor)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace

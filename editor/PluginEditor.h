#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class PluginProcessor;

// The editor window of one processor instance. Message thread only. For now it is the shell
// the processor relies on: it applies the Default under AAX on a fresh state, shows the
// processor's pending message, and tells the host when state outside the parameters changed.
class PluginEditor : public juce::AudioProcessorEditor,
                     private juce::MultiTimer
{
public:
    // Milliseconds on a wrapping 32-bit counter; tests pass their own.
    using Clock = std::function<juce::uint32()>;

    explicit PluginEditor (PluginProcessor&, Clock clock = juce::Time::getMillisecondCounter);
    ~PluginEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows `text` in the status line until `durationMs` have passed.
    void showStatus (const juce::String& text, int durationMs);
    bool isTransientMessageActive() const;
    juce::String getStatusText() const { return statusLine.getText(); }

    static constexpr int statusTimerId = 2;  // status expiry, 100 ms
    static constexpr int hostTimerId = 3;    // width commit and host notification, 500 ms
    static constexpr int pendingMessageMs = 8000;

    // Timer ticks; public so that tests can run them directly.
    void timerCallback (int timerID) override;

private:
    void expireStatus();
    void commitWidthAndNotifyHost();
    void toggleDumpInfoParameter();

    PluginProcessor& processor;
    Clock now;
    juce::Label statusLine;
    juce::uint32 statusDeadlineMs = 0;
    bool statusActive = false;
    int lastWidth = 0;
    int committedWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "processor/ParameterValues.h"

class PluginProcessor;
class QMBankBar;
class QMBankBrowser;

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

    //==============================================================================================
    // The preset browser and the preset bar (PluginEditorBrowser.cpp).
    QMBankBrowser* getBrowser() noexcept { return browser.get(); }
    QMBankBar* getBankBar() noexcept { return bankBar.get(); }
    // The browser's onPresetLoaded feed: the bar's name, the A/B reference, the mark cleared.
    void onBrowserPresetLoaded (const juce::String& name);
    // The browser's fitsStatusLine feed: whether `text` fits the status line.
    bool statusTextFits (const juce::String& text) const;
    // The A/B reference from the live parameters, and the preset bar's modified mark against it.
    void captureAbValues();
    void syncAbState();
    // The active slot over the other, with the preset bar's name and the reference.
    void copyAbSlot();

    static constexpr int stateWidthWindowMs = 2000; // a restored width counts this long after opening
    static constexpr int minimumStateWidth = 410;

private:
    void createBrowserAndBankBar();
    void updateModifiedMark();
    // Timer 2's step when the processor's state changed: names, reference, restored width.
    void syncWithProcessorState();
    void applyStateWidth();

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

    // The preset browser and the preset bar (the bar refers to the browser: it goes first).
    std::unique_ptr<QMBankBrowser> browser;
    std::unique_ptr<QMBankBar> bankBar;
    ParameterValues abValues;      // the A/B or loaded-preset reference of the modified mark
    int stateCounter = 0;          // the processor's baselineGeneration when last seen
    juce::Rectangle<int> sizeMemo; // the size the editor gave itself
    juce::uint32 openedAtMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

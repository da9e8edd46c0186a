#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

#include "presets/BankIndex.h"

struct QMBankBrowserTestAccess;

// The browser's hint line, the bar above its buttons: it shows a status text for 4000 ms, else
// the hint for what is under the mouse, else the selected row's description, else the resting
// text the browser gives. It also holds the save panel's hint back while a status stands there,
// and the hover texts read from preset files, once per file time. Painted by the browser, in
// its coordinates; lengths scale with u = width / 720. Message thread.
class BrowserHintLine
{
public:
    using Clock = std::function<juce::uint32()>; // milliseconds on a wrapping 32-bit counter

    static constexpr int statusShowMs = 4000;

    explicit BrowserHintLine (Clock clock) : now (std::move (clock)) {}

    // A status text for statusShowMs; a newer one starts the time again.
    void showStatus (const juce::String& text);
    // Once its time has passed the status goes; true when it went now.
    bool expireStatus();
    void clearStatus();
    // A status is standing: its time is set and its text not empty.
    bool isShowingStatus() const { return statusUntilMs != 0 && statusText.isNotEmpty(); }

    // The hint for what is under the mouse; true when it changed.
    bool setHoverHint (const juce::String& hint);
    const juce::String& hoverHint() const { return hover; }
    // The selected row's description line.
    void setRowHint (const juce::String& hint) { rowHint = hint; }
    void clearRowHint() { rowHint.clear(); }
    const juce::String& rowHintText() const { return rowHint; }

    // The text shown: the status, the hover hint or the row's description; empty when none
    // applies and the resting text shows.
    juce::String shownText() const;

    // The save panel's hint stays as a status left it for statusShowMs.
    void holdPanelHint();
    void releasePanelHint() { savePanelHintUntilMs = 0; }
    // True while the hold lasts; once passed it is released.
    bool panelHintHeld();

    // A preset's hover text: from `index` when its entry is current, otherwise read from the
    // file once per file time.
    juce::String presetHoverText (const juce::String& path, const BankIndex* index);
    // A full refresh reads them all again.
    void forgetHoverTexts() { hoverTextCache.clear(); }

    // The line's box in a browser of the given size, and the line painted with `text`.
    static juce::Rectangle<int> box (int browserWidth, int browserHeight);
    static void paint (juce::Graphics&, int browserWidth, int browserHeight, const juce::String& text);

private:
    friend struct QMBankBrowserTestAccess; // tests/browser: the texts set by hand

    struct HoverCacheEntry
    {
        juce::int64 fileTime = 0;
        juce::String text;
    };

    Clock now;
    juce::String statusText;
    juce::uint32 statusUntilMs = 0; // `now` value until which statusText shows; 0 = none
    juce::String hover;
    juce::String rowHint;
    juce::uint32 savePanelHintUntilMs = 0;                  // 0: the panel's hint is free
    std::map<juce::String, HoverCacheEntry> hoverTextCache; // emptied by every full refresh
};

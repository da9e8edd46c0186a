#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "browser/PresetFileCheck.h"
#include "processor/PresetHost.h"

class QMBankBrowser;

// The preset bar in the editor's header: a previous arrow, the loaded preset's name and a
// next arrow. An arrow asks for the neighbouring preset, the name opens or closes the browser.
// A name whose file is gone reads "NAME (deleted)" in a dimmer italic, checked once a second;
// a dot marks settings that differ from what was loaded. It holds no list and changes no
// preset itself. Lengths scale with the height: u = height / 21. Message thread.
class QMBankBar : public juce::Component,
                  public juce::Timer,
                  public PresetFileCheck
{
public:
    static constexpr int checkIntervalMs = 1000;

    // Starts the file check and runs it once at once. `presetHost` must outlive the bar.
    QMBankBar (PresetHost& presetHost, QMBankBrowser* presetBrowser);
    ~QMBankBar() override;

    std::function<void (int direction)> onStep; // -1 previous, +1 next
    std::function<void()> onToggleBrowser;

    // Each repaints only on a change (the name compared exactly).
    void setPresetName (const juce::String& name);
    void setModified (bool isModified);
    const juce::String& getPresetName() const { return presetName; }
    bool isModified() const { return modified; }
    bool isFileMissing() const { return fileMissing; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // The file check: the loaded path, or else the remembered path of a deleted preset.
    void timerCallback() override;
    void checkPresetFileNow() override { timerCallback(); }

    // The text the name box shows: the name, or the name fitted before " (deleted)".
    juce::String nameText() const;
    juce::Font nameFont() const;
    juce::Rectangle<int> nameTextArea() const;

    // The three boxes, set by resized.
    juce::Rectangle<int> prevBox() const { return prevArea; }
    juce::Rectangle<int> nameBox() const { return nameArea; }
    juce::Rectangle<int> nextBox() const { return nextArea; }

private:
    void drawZoneButton (juce::Graphics&, juce::Rectangle<int> box, bool pointsLeft) const;
    float unit() const { return (float) getHeight() / 21.0f; }

    PresetHost& processor;  // the preset session of the editor's processor
    QMBankBrowser* browser; // not owned
    juce::String presetName { "INIT" };
    bool modified = false;
    bool fileMissing = false;
    juce::Rectangle<int> prevArea, nameArea, nextArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMBankBar)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slider inside every knob. A plain drag follows the mouse; a left drag with Ctrl, or any
// right-button drag, adjusts finely. The wheel moves it only while the process-wide wheel
// switch is on, and inertial (momentum) wheel events never do. Message thread.
class FineTuneSlider : public juce::Slider
{
public:
    FineTuneSlider() = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // A double-click that would not change the value sends the host no empty gesture.
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static constexpr double fineSensitivity = 0.01;
    static constexpr int fineThreshold = 0;
    static constexpr double fineOffset = 0.1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FineTuneSlider)
};

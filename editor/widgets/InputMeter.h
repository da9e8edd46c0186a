#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/WidgetTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The input meter: left and right input level as two bars from -60 to 0 dBFS, each with its
// held sample-peak tick and a numeric peak readout. A click on a bar asks for that side's peak
// hold to be reset. It never reads the processor: every 33 ms it calls onPoll, through which
// the editor writes the readings (silent or stale input as -140), and it repaints only when a
// reading or the click flash changed. Message thread only.
class InputMeter : public juce::Component,
                   public PhosphorTheme::Listener,
                   private juce::Timer
{
public:
    explicit InputMeter (PhosphorTheme&, HiResClock clock = systemHiResClock());
    ~InputMeter() override;

    std::function<void (bool right)> onPeakReset;
    std::function<void (const juce::String&)> onHelpText;
    std::function<void (InputMeter&)> onPoll;

    // dBFS; neither repaints, the next tick decides. NaN means no value.
    void setLevels (float leftDb, float rightDb) noexcept;
    void setPeaks (float leftDb, float rightDb) noexcept;

    float getLevelDb (int side) const noexcept { return levelDb[(size_t) side]; }
    float getPeakDb (int side) const noexcept { return peakDb[(size_t) side]; }
    int getHoveredBar() const noexcept { return hoveredBar; }
    int getRepaintCount() const noexcept { return repaints.get(); }

    // The peak readout: "−140.0" at the floor, U+2212 before negative values, no sign at or
    // above 0; empty for NaN.
    static juce::String formatPeak (float db);
    static juce::String getHelpText();

    // The bar under an x position: 0 left, 1 right, -1 none (the gap and the margins).
    int barAt (juce::Point<float> position) const noexcept;

    void timerCallback() override; // public so tests can tick it
    void themeChanged() override;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int pollIntervalMs = 33;
    static constexpr float leftBarX = 16.0f, rightBarX = 55.0f, barWidth = 12.0f;
    static constexpr float slotTop = 16.0f, slotBottomMargin = 14.0f;
    static constexpr float floorDb = -60.0f;
    static constexpr double flashMs = 100.0;

private:
    void paintSide (juce::Graphics&, int side, float x, const juce::String& label, double now);
    void setHoveredBar (int bar);

    PhosphorTheme& theme;
    HiResClock clock;
    std::array<float, 2> levelDb { -140.0f, -140.0f };
    std::array<float, 2> peakDb { -140.0f, -140.0f };
    std::array<double, 2> flashUntilMs { 0.0, 0.0 };
    std::array<float, 4> lastPainted {};
    bool hasPainted = false;
    bool lastPaintedFlash = false;
    int hoveredBar = -1;
    RepaintCounter repaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputMeter)
};

#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/WidgetTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// The gain-reduction strip: the last 180 ticks of a 33 ms timer (about six seconds) of the
// limiter's gain reduction as a filled area under a dB grid, newest at the right edge ("NOW").
// Two zoom buttons pick the range (-4, -6, -8 or -12 dB); a click on the graph drops a marker
// that scrolls with the history and shows the peak reduction of that moment. It never reads
// the processor: once per tick it calls sampleProvider, and it reports a zoom change through
// onRangeChanged. Repainting stops once the whole ring holds one value and no marker shows.
// Message thread only.
class GRStrip : public juce::Component,
                public PhosphorTheme::Listener,
                private juce::Timer
{
public:
    // One sample of the history, dB, 0 or negative; both 0 while bypassed or without audio.
    struct GRSample
    {
        float slowDb = 0.0f; // the sustained reduction at the sample
        float peakDb = 0.0f; // the deepest total reduction since the previous sample; <= slowDb
    };

    // A dropped marker. It scrolls left one column per tick and expires at the left edge.
    struct Marker
    {
        int column = 0; // the clicked column, 0 oldest .. 179 newest
        int age = 0;    // ticks since the click
        float valueDb = 0.0f;
        int clickY = 0;
    };

    explicit GRStrip (PhosphorTheme&);
    ~GRStrip() override;

    std::function<void (const juce::String&)> onHelpText;
    std::function<void (int rangeDb)> onRangeChanged;
    std::function<GRSample()> sampleProvider;

    // Selects the range nearest to rangeDb (ties to the smaller range); repaints on a change,
    // never calls onRangeChanged.
    void setRangeDb (int rangeDb);
    int getRangeDb() const noexcept { return kRangesDb[(size_t) rangeIndex]; }

    // Column 0 is the oldest sample, 179 the newest.
    GRSample getSampleAtColumn (int column) const noexcept;
    const std::vector<Marker>& getMarkers() const noexcept { return markers; }
    int getHoveredButton() const noexcept { return hoveredButton; }
    int getRepaintCount() const noexcept { return repaints.get(); }

    // y of a reduction in the plot (0 dB at the top edge, the range at the bottom edge).
    float dbToY (float db) const noexcept;
    juce::Rectangle<float> getZoomOutBounds() const noexcept;
    juce::Rectangle<float> getZoomInBounds() const noexcept;
    // The grid values for the current range: 0, -step, ... down to the range.
    std::vector<int> getGridValuesDb() const;

    static juce::String getHelpText(); // from the editor's help-text table
    static bool isMarkerExpired (const Marker& m) noexcept { return m.column - m.age < 0; }

    void timerCallback() override; // public so tests can tick it
    void themeChanged() override;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int historySize = 180;
    static constexpr int maxMarkers = 16;
    static constexpr int tickIntervalMs = 33;
    static constexpr std::array<int, 4> kRangesDb { -4, -6, -8, -12 };
    static constexpr float graphLeft = 30.0f, graphRightMargin = 10.0f;
    static constexpr float plotTop = 25.0f, plotBottomMargin = 5.0f;

private:
    float graphRight() const noexcept { return (float) getWidth() - graphRightMargin; }
    float plotBottom() const noexcept { return (float) getHeight() - plotBottomMargin; }
    float columnX (float column) const noexcept;
    int buttonAt (juce::Point<float>) const noexcept;
    void addMarkerAt (juce::Point<int>);
    void drawZoomButton (juce::Graphics&, juce::Rectangle<float>, const juce::String& glyph, int id, bool enabled);
    void drawGrid (juce::Graphics&);
    void drawHistory (juce::Graphics&);
    void drawMarkers (juce::Graphics&);

    PhosphorTheme& theme;
    std::array<GRSample, historySize> ring {};
    int writeIndex = 0;
    GRSample lastSample;
    int unchangedTicks = historySize + 1;
    std::vector<Marker> markers;
    int rangeIndex = 0;
    int hoveredButton = 0;
    RepaintCounter repaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRStrip)
};

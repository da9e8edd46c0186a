#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/GRStrip.h"
#include "editor/widgets/InputMeter.h"
#include "editor/widgets/LoudnessPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's measurement area: the input meter at the left, the gain-reduction strip in the
// middle and the loudness panel at the right. It holds and lays out the three, paints behind
// them and hands them one hover-help callback; the editor installs their other feeds.
// Message thread only.
class MeteringRegion : public juce::Component,
                       public PhosphorTheme::Listener
{
public:
    explicit MeteringRegion (PhosphorTheme&, HiResClock clock = systemHiResClock());
    ~MeteringRegion() override;

    void setHelpCallback (const std::function<void (const juce::String&)>& callback);

    InputMeter& getInputMeter() noexcept { return inputMeter; }
    GRStrip& getGRStrip() noexcept { return grStrip; }
    LoudnessPanel& getLoudnessPanel() noexcept { return loudnessPanel; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void themeChanged() override;

    static constexpr int meterWidth = 80, panelWidth = 200, gap = 8;

private:
    PhosphorTheme& theme;
    InputMeter inputMeter;
    GRStrip grStrip;
    LoudnessPanel loudnessPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeteringRegion)
};

#pragma once

#include "editor/widgets/PhosphorKnob.h"

// The FORESIGHT knob with a tempo marker: a band on the knob at the setting that matches the
// host's tempo, 10 points either side, and a tick at its middle. Message thread.
class ForesightKnob : public PhosphorKnob
{
public:
    ForesightKnob (PhosphorTheme&, juce::AudioProcessorValueTreeState&, juce::String parameterId, juce::String name,
                   juce::String unit, juce::String helpText);

    void paint (juce::Graphics&) override;

    // Repaints only when the shown marker changes: enabled state, or the tempo while enabled.
    void setMarker (double tempo, bool enabled);
    // The host's tempo in beats per minute as the play head last gave it: a finite tempo above
    // 0 shows the marker, anything else (a host without tempo gives 0) hides it.
    void followHostTempo (double tempo);
    bool isMarkerEnabled() const noexcept { return markerEnabled; }
    double getMarkerTempo() const noexcept { return markerTempo; }
    // How often the marker has changed (and the knob repainted for it).
    int getMarkerChanges() const noexcept { return markerChanges; }

    // The FORESIGHT setting (0..100) for a tempo in beats per minute; -1 for no tempo.
    static double markerPercent (double tempo) noexcept;
    // The band's ends, 10 points either side within 0..100; -1 for no tempo.
    static double markerLower (double tempo) noexcept;
    static double markerUpper (double tempo) noexcept;
    // Where the knob points at a setting: 210 degrees plus 300 degrees of travel, in radians
    // clockwise from twelve o'clock.
    static double percentToAngle (double percent) noexcept;

    static constexpr double bandHalfWidth = 10.0;

private:
    double markerTempo = 0.0;
    bool markerEnabled = false;
    int markerChanges = 0;
};

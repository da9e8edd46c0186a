#pragma once

// What the widget tests share: a processor to attach to, a count of what the host sees of
// one parameter, synthesized mouse events, and rendering (snapshots through EditorSnapshots.h).

#include "editor/PhosphorTheme.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/EditorSnapshots.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace widget_tests
{
// Records what the host sees of one parameter: gestures and values, in order.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::RangedAudioParameter& parameter;
    int begins = 0;
    int ends = 0;
    int valueChanges = 0;
};

// A processor and a theme, the two things every widget is built on.
class WidgetTest : public testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameters.getParameter (id); }

    float valueOf (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    PhosphorTheme theme;
};

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::ModifierKeys mods = {}, juce::Point<float> downPosition = {},
                                    int clicks = 1, bool dragged = false, juce::Component* eventComponent = nullptr)
{
    static juce::int64 clockMs = 1'000'000; // every event gets its own time
    const juce::Time time (clockMs += 100);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             eventComponent != nullptr ? eventComponent : &target, &target, time, downPosition, time,
                             clicks, dragged);
}

inline juce::MouseWheelDetails wheelDelta (float deltaY, bool inertial = false)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = inertial;
    return wheel;
}

inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

} // namespace widget_tests

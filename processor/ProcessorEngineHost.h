#pragma once

#include "engine/EngineHost.h"
#include "engine/GainReductionParameterFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The engine's two views of its host, as a JUCE processor provides them.

// The host as a JUCE processor sees it.
class ProcessorEngineHost final : public EngineHost
{
public:
    explicit ProcessorEngineHost (juce::AudioProcessor& p) : processor (p) {}
    bool isNonRealtime() const noexcept override { return processor.isNonRealtime(); }
    int getReportedLatencySamples() const noexcept override { return processor.getLatencySamples(); }
    juce::AudioPlayHead* getPlayHead() const noexcept override { return processor.getPlayHead(); }

private:
    juce::AudioProcessor& processor;
};

// The host's "Gain Reduction" parameter, driven by the engine's feed. Bind before prepare.
class ParameterGainReductionTarget final : public GainReductionTarget
{
public:
    void setParameter (juce::AudioProcessorParameter* p) noexcept { parameter = p; }
    juce::AudioProcessorParameter* getParameter() const noexcept { return parameter; }
    void send (float normalisedValue) noexcept override { parameter->setValueNotifyingHost (normalisedValue); }

private:
    juce::AudioProcessorParameter* parameter = nullptr;
};

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

PluginEditor::PluginEditor (PluginProcessor& p) : AudioProcessorEditor (p), processor (p)
{
    setSize (900, 560);
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

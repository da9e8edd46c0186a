// The processor that hosts create is the one with the editor.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <memory>

TEST (PluginEntry, CreateEditorReturnsARealEditorForThisProcessor)
{
    const ScopedWrapperType scope (juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<PluginProcessor*> (plugin.get()), nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (dynamic_cast<PluginEditor*> (editor.get()), nullptr);
    EXPECT_EQ (&editor->processor, plugin.get());
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);
    editor->createComponentSnapshot (editor->getLocalBounds());  // paints without a window
}

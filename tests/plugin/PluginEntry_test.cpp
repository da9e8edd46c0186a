// The processor that hosts create is the one with the editor.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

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
    editor->createComponentSnapshot (editor->getLocalBounds()); // paints without a window
}

TEST (PluginEntry, AnEditorOpenedBeforeTheMessageThreadSeededTheSlotsShowsThemSeeded)
{
    // Built on a host thread, with the message thread not yet run: the Default's slot seeding
    // still waits for it when the editor comes.
    std::unique_ptr<juce::AudioProcessor> plugin;
    std::thread host ([&] { plugin.reset (createPluginFilter()); });
    host.join();

    auto* processor = dynamic_cast<PluginProcessor*> (plugin.get());
    ASSERT_NE (processor, nullptr);
    ASSERT_TRUE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());

    EXPECT_FALSE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (processor->abSlots().hasContent[i]);
        EXPECT_EQ (processor->abSlots().name[i], ids::defaultPresetName);
    }
}

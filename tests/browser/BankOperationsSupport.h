#pragma once

#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "platform/Trash.h"
#include "presets/Favourites.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BankTreeSnapshot.h"
#include "tests/browser/BrowserTestSupport.h"

#include <sys/stat.h>

inline void lockFile (const juce::String& path) { ::chmod (path.toRawUTF8(), 0444); }

// The bank operations against a real processor (loaded-preset record, Back point, A/B slots),
// on the small fixture bank, with the browser open and the poll thread's passes kept back.
class BankOperationsTest : public testfiles::WithoutSettingsFolders
{
protected:
    void SetUp() override
    {
        testfiles::WithoutSettingsFolders::SetUp();
        processor = std::make_unique<PluginProcessor>();
        browser = std::make_unique<QMBankBrowser> (processor->presetSession(), [this] { return nowMs; });
        inside (*browser).pollThread().setPoster (passes.poster());
        browser->onStatus = [this] (const juce::String& text) { editorStatus.add (text); };
        browser->onPresetLoaded = [this] (const juce::String& name) { presetLoadedCalls.add (name); };
        browser->onNameChanged = [this] (const juce::String& name) { nameChangedCalls.add (name); };
        browser->setVisible (true);
        browser->refreshAll();
    }

    void TearDown() override
    {
        browser.reset();
        processor.reset();
        testfiles::WithoutSettingsFolders::TearDown();
    }

    const juce::String& status() const { return inside (*browser).statusText(); }

    // Shows the preset's folder and selects its row, as a click in the lists does.
    void select (const juce::String& path)
    {
        inside (*browser).clearSearch();
        ASSERT_TRUE (inside (*browser).selectFolderOf (path)) << path;
        ASSERT_TRUE (inside (*browser).revealPath (path)) << path;
    }

    void load (const juce::String& path)
    {
        ASSERT_TRUE (processor->presetSession().loadPresetFile (path)) << path;
        browser->setHeaderName (processor->getLoadedPresetName());
    }

    void pressOk()
    {
        if (inside (*browser).savePanel().okButton.onClick)
            inside (*browser).savePanel().okButton.onClick();
        else
            ADD_FAILURE() << "the save panel has no OK action";
    }

    // OK on a commit that must be refused: its text shows, the panel stays open and the disk
    // is as it was.
    void pressOkExpectingRefusal (const juce::String& expected)
    {
        const auto before = diskNow();
        pressOk();
        EXPECT_EQ (status(), expected);
        EXPECT_TRUE (inside (*browser).savePanel().isVisible());
        const auto after = diskNow();
        EXPECT_TRUE (after == before) << before.differencesFrom (after);
    }

    void type (juce::TextEditor& field, const juce::String& text) { field.setText (text, false); }

    PresetSnapshot readPreset (const juce::String& path) const
    {
        PresetSnapshot preset;
        EXPECT_TRUE (PresetFile::read (path, preset)) << path;
        return preset;
    }

    // The stored note and tags of a file, as the preset file holds them.
    static juce::String storedExtra (const juce::String& path, const juce::String& id)
    {
        if (const auto xml = readXmlFileGuarded (path))
            for (auto* child : xml->getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child->getStringAttribute ("value");
        return {};
    }

    // The bank, the Trash and the settings (the favourites), byte for byte.
    BankTreeSnapshot diskNow() const
    {
        auto tree = BankTreeSnapshot::of (bank.root);
        tree.add (platform::homeTrashFolder(), "Trash/");
        tree.add (testfiles::settingsFolder(), "Settings/");
        return tree;
    }

    SmallBank bank;
    juce::uint32 nowMs = 1000;
    CapturedPasses passes;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<QMBankBrowser> browser;
    juce::StringArray editorStatus, presetLoadedCalls, nameChangedCalls;
};

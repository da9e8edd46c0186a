#pragma once

#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "platform/Trash.h"
#include "presets/Favourites.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BrowserTestSupport.h"

#include <map>
#include <string>
#include <sys/stat.h>

// Every file under a folder (hidden ones too) with its bytes, so a test can see that an
// operation left the disk exactly as it was: nothing changed, nothing added, nothing left over.
// The bytes are kept as std::string: an empty juce::MemoryBlock copies from a null pointer.
using TreeBytes = std::map<juce::String, std::string>;

inline TreeBytes treeBytes (const juce::File& folder)
{
    TreeBytes tree;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                             juce::File::FollowSymlinks::no))
    {
        const auto relative = entry.getFile().getRelativePathFrom (folder);
        if (entry.isDirectory())
        {
            tree[relative + "/"] = {};
            continue;
        }
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData (bytes);
        tree[relative] = bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return tree;
}

inline juce::StringArray treeNames (const TreeBytes& tree)
{
    juce::StringArray names;
    for (const auto& [name, bytes] : tree)
        names.add (name);
    return names;
}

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
        browser = std::make_unique<QMBankBrowser> (linkToProcessor (*processor), [this] { return nowMs; });
        browser->pollThread.setPoster (passes.poster());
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

    const juce::String& status() const { return browser->statusText; }

    // Shows the preset's folder and selects its row, as a click in the lists does.
    void select (const juce::String& path)
    {
        browser->clearSearch();
        ASSERT_TRUE (browser->selectFolderOf (path)) << path;
        ASSERT_TRUE (browser->revealPath (path)) << path;
    }

    void load (const juce::String& path)
    {
        ASSERT_TRUE (processor->loadPresetFile (path)) << path;
        browser->setHeaderName (processor->getLoadedPresetName());
    }

    void pressOk()
    {
        if (browser->savePanel.okButton.onClick)
            browser->savePanel.okButton.onClick();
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
        EXPECT_TRUE (browser->savePanel.isVisible());
        const auto after = diskNow();
        EXPECT_TRUE (after == before) << treeNames (after).joinIntoString (", ");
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
    TreeBytes diskNow() const
    {
        auto tree = treeBytes (bank.root);
        for (const auto& [name, bytes] : treeBytes (platform::homeTrashFolder()))
            tree["Trash/" + name] = bytes;
        for (const auto& [name, bytes] : treeBytes (testfiles::settingsFolder()))
            tree["Settings/" + name] = bytes;
        return tree;
    }

    SmallBank bank;
    juce::uint32 nowMs = 1000;
    CapturedPasses passes;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<QMBankBrowser> browser;
    juce::StringArray editorStatus, presetLoadedCalls, nameChangedCalls;
};

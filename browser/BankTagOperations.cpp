#include "browser/BankTagOperations.h"

#include <map>
#include <set>

#include "browser/BankIndexFeed.h"
#include "browser/BrowserViewState.h"
#include "browser/LoadingAndStepping.h"
#include "browser/OperationTexts.h"
#include "browser/BankPresetOperations.h"
#include "presets/AtomicXmlFile.h"
#include "presets/NamingRules.h"
#include "presets/PresetFile.h"
#include "presets/SearchKeys.h"
#include "processor/StringIds.h"

// The TAGS menu of one preset and toggling one tag from it.

namespace
{
constexpr int pickTagBaseId = 100;
constexpr int descriptionEditorId = 1;

// Only the tags value changes: the note and everything else stay exactly as stored.
PresetFile::Visitor setTagsOnlyVisitor (const juce::StringArray& tags)
{
    return [tags] (juce::XmlElement& root) {
        if (root.getTagName() != ids::treeType)
            return false;
        PresetFile::setStringExtra (root, ids::presetTags, joinTags (tags));
        return true;
    };
}
} // namespace

struct BankTagOperations::TagsMenuBuild
{
    std::vector<InlineMenuItem>& items;
    juce::StringArray& menuTags;
    std::map<juce::String, int> countOfKey;
    std::set<juce::String> shownKeys;
};

bool tagCountGreater (const BankTagCount& a, const BankTagCount& b)
{
    if (a.count != b.count)
        return a.count > b.count;
    return a.key.compareIgnoreCase (b.key) < 0;
}

void BankTagOperations::showTagsMenu (const juce::String& presetPath, juce::Point<int> position)
{
    std::vector<InlineMenuItem> items;
    juce::StringArray menuTags;
    buildTagsMenu (presetPath, items, menuTags);
    // The menu holds the path and the tags it was built with, as they were then.
    c.browser.showEditorInlineMenu (position, std::move (items),
                                    [this, presetPath, menuTags] (int id) { tagsMenuResult (presetPath, menuTags, id); });
}

void BankTagOperations::collectBankTags (std::vector<BankTagCount>& tags, juce::StringArray& displayTexts) const
{
    tags.clear();
    displayTexts.clear();
    const auto* index = c.index.index();
    if (index == nullptr)
        return;

    std::map<juce::String, int> counts;
    std::map<juce::String, juce::String> firstText;

    for (const auto& entry : index->entries)
        for (const auto& tag : entry.tags)
        {
            const auto key = normaliseSearchKey (tag);
            if (key.isEmpty())
                continue;
            if (++counts[key] == 1)
                firstText[key] = tag;
        }

    for (const auto& [key, count] : counts)
        tags.push_back ({ key, count });
    std::sort (tags.begin(), tags.end(), tagCountGreater);

    for (const auto& tag : tags)
        displayTexts.add (firstText[tag.key]);
}

void BankTagOperations::buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items,
                                       juce::StringArray& menuTags)
{
    items.clear();
    menuTags.clear();

    PresetSnapshot preset;
    const bool readable = PresetFile::read (presetPath, preset);

    items.push_back (InlineMenuItem::header (shownNameOf (presetPath) + " - tags"));
    if (! readable)
    {
        items.push_back ({ 0, "(could not read that preset)", false, false, {} });
        return;
    }

    std::vector<BankTagCount> bankTags;
    juce::StringArray bankTexts;
    collectBankTags (bankTags, bankTexts);

    TagsMenuBuild build { items, menuTags, {}, {} };
    for (const auto& tag : bankTags)
        build.countOfKey[tag.key] = tag.count;

    for (const auto& tag : preset.tags)
        if (menuTags.size() < maxTagMenuItems)
            addTagItems (build, tag, true);

    for (size_t i = 0; i < bankTags.size() && menuTags.size() < maxTagMenuItems; ++i)
        if (build.shownKeys.count (bankTags[i].key) == 0)
            addTagItems (build, bankTexts[(int) i], false);

    items.push_back (InlineMenuItem::separator());
    items.push_back ({ descriptionEditorId, "New tag...", true, false, {} });

    if ((int) bankTags.size() > menuTags.size())
        items.push_back ({ descriptionEditorId, "More tags... (" + juce::String ((int) bankTags.size()) + " in the bank)", true, false, {} });
}

void BankTagOperations::addTagItems (TagsMenuBuild& build, const juce::String& tag, bool ticked)
{
    const auto id = pickTagBaseId + build.menuTags.size();
    build.menuTags.add (tag); // as stored: a pick toggles exactly this text

    const auto key = normaliseSearchKey (tag);
    const auto found = build.countOfKey.find (key);
    const auto count = found != build.countOfKey.end() ? found->second : 0;

    build.items.push_back ({ id, sanitiseDisplayText (tag) + "  (" + juce::String (count) + ")", true, ticked, {} });
    build.shownKeys.insert (key);
}

void BankTagOperations::tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id)
{
    if (id == descriptionEditorId)
    {
        if (const auto row = c.view.rowOf (presetPath); row >= 0)
            c.browser.selectPresetRow (row);
        presets.editDescriptionAndTags();
    }
    else if (id >= pickTagBaseId && id < pickTagBaseId + menuTags.size())
    {
        toggleTag (presetPath, menuTags[id - pickTagBaseId]);
    }
}

void BankTagOperations::toggleTag (const juce::String& presetPath, const juce::String& tag)
{
    PresetSnapshot preset;
    if (! PresetFile::read (presetPath, preset))
    {
        c.browser.showStatus ("Could not read that preset.");
        return;
    }

    auto tags = preset.tags;
    const auto at = tags.indexOf (tag, true);
    const bool added = at < 0;

    if (added)
    {
        tags.add (tag);
        if (const auto refusal = validateTag (tag); refusal.isNotEmpty())
        {
            c.browser.showStatus (capitaliseFirstLetter (refusal));
            return;
        }
        tags = splitTags (tags.joinIntoString (","));
        if (! c.browser.checkTagsOrReport (tags.joinIntoString (", ")))
            return;
    }
    else
    {
        tags.remove (at);
    }

    const auto timeBefore = fileModificationTimeMs (presetPath);

    if (! PresetFile::rewrite (presetPath, setTagsOnlyVisitor (tags)))
    {
        const auto explanation = checkWritableTarget (presetPath);
        c.browser.showStatus (explanation.isNotEmpty() ? explanation : juce::String ("Could not update that preset's tags."));
        return;
    }

    // The tag change must not make a later SAVE see the loaded file as changed on disk.
    if (const auto loaded = c.loadedPreset();
        loaded.path == presetPath && loaded.fileTime == timeBefore)
        c.processor.setLoadedPreset (presetPath, loaded.name);

    const auto timeAfter = fileModificationTimeMs (presetPath);
    c.processor.replaceSlotPresetPath (presetPath, presetPath, {}, timeBefore, timeAfter);

    if (! c.view.isFolderView())
        c.browser.triggerAsyncRefresh();

    c.browser.describeSelectedRow();

    const auto name = inQuotes (shownNameOf (presetPath));
    const auto shownTag = inQuotes (sanitiseDisplayText (tag));
    c.browser.showStatus (added ? shownTag + " added to " + name + "." : shownTag + " removed from " + name + ".");
}

#include "browser/QMBankBrowser.h"

#include <map>
#include <set>

#include "browser/OperationTexts.h"
#include "editor/widgets/InlineMenuHost.h"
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

// What the menu's result callback holds while the menu is open.
struct TagsMenuContext
{
    juce::Component::SafePointer<QMBankBrowser> browser;
    juce::String presetPath;
    juce::StringArray menuTags;
};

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

struct QMBankBrowser::TagsMenuBuild
{
    std::vector<InlineMenuItem>& items;
    juce::StringArray& menuTags;
    std::map<juce::String, int> countOfKey;
    std::set<juce::String> shownKeys;
};

std::function<void (int)> QMBankBrowser::tagsMenuCallback (const juce::String& presetPath, const juce::StringArray& menuTags)
{
    return [context = TagsMenuContext { this, presetPath, menuTags }] (int id) {
        if (auto* b = context.browser.getComponent())
            b->tagsMenuResult (context.presetPath, context.menuTags, id);
    };
}

bool tagCountGreater (const BankTagCount& a, const BankTagCount& b)
{
    if (a.count != b.count)
        return a.count > b.count;
    return a.key.compareIgnoreCase (b.key) < 0;
}

void QMBankBrowser::showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                                          std::function<void (int)> onResult)
{
    if (auto* host = findParentComponentOfClass<InlineMenuHost>())
        host->showInlineMenu (position, std::move (items), std::move (onResult));
}

void QMBankBrowser::onTagsButton()
{
    const auto presetPath = selectedPresetPath();
    if (presetPath.isEmpty())
    {
        showStatus ("Select a preset first; TAGS edits the tags of one preset.");
        return;
    }

    std::vector<InlineMenuItem> items;
    juce::StringArray menuTags;
    buildTagsMenu (presetPath, items, menuTags);

    // Just below the button, in the host's coordinates.
    juce::Point<int> position;
    if (auto* host = dynamic_cast<juce::Component*> (findParentComponentOfClass<InlineMenuHost>()))
        position = host->getLocalPoint (&tagsButton, juce::Point<int> (0, tagsButton.getHeight()));

    showEditorInlineMenu (position, std::move (items), tagsMenuCallback (presetPath, menuTags));
}

void QMBankBrowser::showTagsMenu (const juce::String& presetPath, juce::Point<int> position)
{
    std::vector<InlineMenuItem> items;
    juce::StringArray menuTags;
    buildTagsMenu (presetPath, items, menuTags);
    showEditorInlineMenu (position, std::move (items), tagsMenuCallback (presetPath, menuTags));
}

void QMBankBrowser::collectBankTags (std::vector<BankTagCount>& tags, juce::StringArray& displayTexts) const
{
    tags.clear();
    displayTexts.clear();
    const auto* index = feed.index();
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

void QMBankBrowser::buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items,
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

    tagsMenuBuild = &build;

    for (const auto& tag : preset.tags)
        if (menuTags.size() < maxTagMenuItems)
            addTagItems (tag, true);

    for (size_t i = 0; i < bankTags.size() && menuTags.size() < maxTagMenuItems; ++i)
        if (build.shownKeys.count (bankTags[i].key) == 0)
            addTagItems (bankTexts[(int) i], false);

    tagsMenuBuild = nullptr;

    items.push_back (InlineMenuItem::separator());
    items.push_back ({ descriptionEditorId, "New tag...", true, false, {} });

    if ((int) bankTags.size() > menuTags.size())
        items.push_back ({ descriptionEditorId, "More tags... (" + juce::String ((int) bankTags.size()) + " in the bank)", true, false, {} });
}

void QMBankBrowser::addTagItems (const juce::String& tag, bool ticked)
{
    if (tagsMenuBuild == nullptr)
        return;

    auto& build = *tagsMenuBuild;
    const auto id = pickTagBaseId + build.menuTags.size();
    build.menuTags.add (tag); // as stored: a pick toggles exactly this text

    const auto key = normaliseSearchKey (tag);
    const auto found = build.countOfKey.find (key);
    const auto count = found != build.countOfKey.end() ? found->second : 0;

    build.items.push_back ({ id, sanitiseDisplayText (tag) + "  (" + juce::String (count) + ")", true, ticked, {} });
    build.shownKeys.insert (key);
}

void QMBankBrowser::tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id)
{
    if (id == descriptionEditorId)
    {
        if (const auto row = view.rowOf (presetPath); row >= 0)
            presetList.selectRow (row);
        editDescriptionAndTags();
    }
    else if (id >= pickTagBaseId && id < pickTagBaseId + menuTags.size())
    {
        toggleTag (presetPath, menuTags[id - pickTagBaseId]);
    }
}

void QMBankBrowser::toggleTag (const juce::String& presetPath, const juce::String& tag)
{
    PresetSnapshot preset;
    if (! PresetFile::read (presetPath, preset))
    {
        showStatus ("Could not read that preset.");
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
            showStatus (capitaliseFirstLetter (refusal));
            return;
        }
        tags = splitTags (tags.joinIntoString (","));
        if (! checkTagsOrReport (tags.joinIntoString (", ")))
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
        showStatus (explanation.isNotEmpty() ? explanation : juce::String ("Could not update that preset's tags."));
        return;
    }

    // The tag change must not make a later SAVE see the loaded file as changed on disk.
    if (const auto loaded = loadedPreset();
        loaded.path == presetPath && loaded.fileTime == timeBefore)
        processor.setLoadedPreset (presetPath, loaded.name);

    const auto timeAfter = fileModificationTimeMs (presetPath);
    processor.replaceSlotPresetPath (presetPath, presetPath, {}, timeBefore, timeAfter);

    if (! view.isFolderView())
        triggerAsyncRefresh();

    describeRow (presetList.getSelectedRow());

    const auto name = inQuotes (shownNameOf (presetPath));
    const auto shownTag = inQuotes (sanitiseDisplayText (tag));
    showStatus (added ? shownTag + " added to " + name + "." : shownTag + " removed from " + name + ".");
}

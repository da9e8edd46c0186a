#pragma once

#include <algorithm>

#include "browser/BankOperationContext.h"

class BankPresetOperations;

// One distinct tag of the bank: its search key and how many tag entries of the index carry
// it (a preset that carries the same tag twice counts twice).
struct BankTagCount
{
    juce::String key;
    int count = 0;
};

// The TAGS menu of one preset, and one tag added or removed from it by rewriting only the tags
// of the file. Message thread.
class BankTagOperations
{
public:
    static constexpr int maxTagMenuItems = std::clamp ((643 - 51) / 32 - 2, 1, 12); // 12

    BankTagOperations (BankOperationContext context, BankPresetOperations& presetOperations)
        : c (context), presets (presetOperations)
    {
    }

    // The TAGS menu of one preset on the editor's in-window menu at `position` (the editor's
    // coordinates).
    void showTagsMenu (const juce::String& presetPath, juce::Point<int> position);
    // The preset's own tags (ticked), then the bank's most used ones, "New tag..." and, when
    // the bank holds more, "More tags...". Both outputs are cleared first.
    void buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items, juce::StringArray& menuTags);
    // Every tag of the installed index by key, most used first; empty without an index.
    void collectBankTags (std::vector<BankTagCount>& tags, juce::StringArray& displayTexts) const;
    // Id 1: the description-and-tags editor; 100 + i: toggle menuTags[i]; anything else: nothing.
    void tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id);
    // Adds the tag (or removes it, ignoring case) and rewrites only the tags of the file.
    void toggleTag (const juce::String& presetPath, const juce::String& tag);

private:
    struct TagsMenuBuild; // the menu being built, while buildTagsMenu runs
    // One tag item of that menu.
    static void addTagItems (TagsMenuBuild& build, const juce::String& tag, bool ticked);

    BankOperationContext c;
    BankPresetOperations& presets;
};

// The order of the bank's tags: higher count first, equal counts by key ignoring case.
bool tagCountGreater (const BankTagCount& a, const BankTagCount& b);

#pragma once

#include <gtest/gtest.h>

#include "editor/widgets/InlineMenuHost.h"

// The editor window as the browser's menus see it, for tests.

// Stands in for the editor window: records the menu it is asked to show.
struct RecordingMenuHost : juce::Component, InlineMenuHost
{
    void showInlineMenu (juce::Point<int> at, std::vector<InlineMenuItem> menuItems, std::function<void (int)> onResult) override
    {
        ++shown;
        position = at;
        items = std::move (menuItems);
        result = std::move (onResult);
    }

    int shown = 0;
    juce::Point<int> position;
    std::vector<InlineMenuItem> items;
    std::function<void (int)> result;
};

// One line per item: "header Pad - tags", "[x] 100 Warm  (5)", "[ ] 102 Dark  (3)", "---", "1 New tag...".
inline juce::StringArray describe (const std::vector<InlineMenuItem>& items)
{
    juce::StringArray lines;
    for (const auto& item : items)
    {
        EXPECT_TRUE (item.helpText.isEmpty());
        EXPECT_TRUE (item.choices.empty());
        if (item.isSeparator)
            lines.add ("---");
        else if (item.isHeader)
            lines.add ("header " + item.text + (item.enabled ? " (enabled!)" : ""));
        else if (item.id >= 100)
            lines.add (juce::String (item.ticked ? "[x] " : "[ ] ") + juce::String (item.id) + " " + item.text);
        else
            lines.add (juce::String (item.id) + " " + item.text + (item.enabled ? "" : " (disabled)"));
    }
    return lines;
}

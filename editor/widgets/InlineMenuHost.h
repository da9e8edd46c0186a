#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "editor/widgets/InlineMenuItem.h"

// What shows the in-window menu: the editor window, which components inside it find among
// their parents (Component::findParentComponentOfClass). Message thread.
class InlineMenuHost
{
public:
    virtual ~InlineMenuHost() = default;

    // Shows `items` at `position` (in the host component's own coordinates). `onResult`
    // receives the id of the picked item after the menu has closed; a menu dismissed without a
    // choice, or replaced by another, never calls it.
    virtual void showInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                                 std::function<void (int)> onResult) = 0;
};

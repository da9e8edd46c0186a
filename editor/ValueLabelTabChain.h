#pragma once

#include "editor/widgets/EditableValueLabel.h"

#include <vector>

// The Tab order of the editor's value labels: Tab in one label's editor commits it and opens
// the next label's editor, Shift+Tab the previous one's; with `wrap` the ends meet.
// Message thread.
struct ValueLabelTabChain
{
    // Appends the label (a null one is ignored) and installs its onTab and onShiftTab.
    void add (EditableValueLabel* label);
    // Opens the editor of label `index`, wrapping round the ends when `wrap` is set.
    void edit (int index) const;

    std::vector<EditableValueLabel*> labels;
    bool wrap = true;
};

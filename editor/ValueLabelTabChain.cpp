#include "editor/ValueLabelTabChain.h"

void ValueLabelTabChain::add (EditableValueLabel* label)
{
    if (label == nullptr)
        return;

    const int index = (int) labels.size();
    labels.push_back (label);
    label->onTab = [this, index] { edit (index + 1); };
    label->onShiftTab = [this, index] { edit (index - 1); };
}

void ValueLabelTabChain::edit (int index) const
{
    const int count = (int) labels.size();

    if (count == 0)
        return;

    if (index < 0 || index >= count)
    {
        if (! wrap)
            return;

        index = index < 0 ? count - 1 : 0;
    }

    labels[(size_t) index]->showEditor();
}

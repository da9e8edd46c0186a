#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

void PluginProcessor::turnMatchOffWhenGone()
{
    if (! matchGone.exchange (false))
        return;

    auto* match = parameters.getParameter (ids::match);
    if (match == nullptr || match->getValue() <= 0.5f)
        return;

    // Switched off here, on the message thread, so that the host sees one ordinary gesture.
    match->beginChangeGesture();
    match->setValueNotifyingHost (0.0f);
    match->endChangeGesture();
}

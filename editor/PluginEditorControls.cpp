// What the controls show of the processor: the KEY LINK box, FORESIGHT's tempo marker and
// GAIN's emphasis, refreshed on the 50 ms poll.
#include "editor/PluginEditor.h"

void PluginEditor::refreshControls()
{
    const auto& link = processor.getKeyLink();
    const bool on = processor.isKeyLinkOn();
    // Linked slots on the bus, this instance's own included; none without a slot.
    const int linkedCount = link.hasSlot() ? link.countLinkedPeers() + (on ? 1 : 0) : 0;
    utilityRow.setKeyLinkState (on, linkedCount, link.hasRateMismatch(), processor.isPooling() && isAudioFresh());

    controls.foresightKnob.followHostTempo (processor.hostTempo.load());
    controls.gainKnob.setEmphasised (isAudioFresh() && processor.gainReductionHoldActive.load());
}

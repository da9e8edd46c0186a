// The parameter values an LV2 host is told. JUCE 7.0.5's LV2 wrapper sends the host a
// parameter's value (a patch:Set on its output port) only when a change notification passes
// through it, and it starts listening after the constructor: the values an instance starts
// with, and those a restore leaves as they were, would never reach the host. So under LV2
// every value is notified once more after construction and after each restore. Only under
// LV2: a VST3 host takes such a notification as the user's edit.
#include "processor/PluginProcessor.h"

namespace
{
// Timer ticks from a request to its notifications: at least one whole period (50 ms) after
// the request, so that a block the host runs straight after a restore and whose output it
// never reads (Ardour does, to measure the latency while it loads a session) comes first; the
// wrapper would spend the notifications on that block.
constexpr int ticksToLv2HostValues = 2;
} // namespace

void PluginProcessor::requestLv2HostValues() noexcept
{
    if (wrapperType == wrapperType_LV2)
        lv2HostValuesDue.store (ticksToLv2HostValues);
}

void PluginProcessor::tellLv2HostValuesWhenDue()
{
    // A request that comes meanwhile starts the count again.
    auto due = lv2HostValuesDue.load();
    if (due <= 0 || ! lv2HostValuesDue.compare_exchange_strong (due, due - 1) || due > 1)
        return;

    // The current values. The parameter tree passes an unchanged value by (only a parameter
    // never notified before reaches its listener, with the value the cache already holds), so
    // the host is all that hears of it.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

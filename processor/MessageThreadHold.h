#pragma once

#include <juce_events/juce_events.h>

// Keeps JUCE's message thread between messages from the moment the owner's destructor calls
// holdMessageThread until this object itself is destroyed. As the owner's FIRST base it goes
// last, so every member and every later base (juce::AudioProcessor included) is destroyed while
// no timer, async update or other callback of the owner can be running on the message thread,
// nor start. This is the form JUCE's own VST3 wrapper uses on Linux.
//
// On the message thread, or on a thread that already holds the lock, it costs nothing. Where
// the lock cannot be had (no message manager, or one that is shutting down) destruction goes
// on without it. A thread that destroys its owner while it keeps the message thread itself
// from dispatching would wait here.
class MessageThreadHold
{
protected:
    MessageThreadHold() = default;
    ~MessageThreadHold() = default;  // `messageManagerLock` is released here, after the owner is gone

    // Blocks until the message thread is parked. Call it first in the owner's destructor,
    // before any other lock is taken.
    void holdMessageThread() noexcept
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
            return;

        // One attempt: juce::MessageManagerLock retries for ever when its message cannot be
        // posted, which would hang a destructor run after the dispatch loop has stopped.
        messageManagerLock.tryEnter();
    }

private:
    juce::MessageManager::Lock messageManagerLock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};

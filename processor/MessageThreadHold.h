#pragma once

#include <juce_events/juce_events.h>

// Keeps JUCE's message thread parked between messages from holdMessageThread until this object
// is destroyed, so that no timer, async update or other message-thread callback can be running
// meanwhile, nor start. This is the form JUCE's own VST3 wrapper uses on Linux.
//
// As an owner's FIRST base, with holdMessageThread called first in the owner's destructor, it
// goes last: every member and every later base (juce::AudioProcessor included) is destroyed
// while the message thread is parked. As a local (`const MessageThreadHold hold (true);`) it
// parks the thread for a scope.
//
// On the message thread, or on a thread that already holds the lock, it costs nothing. Where
// the lock cannot be had (no message manager, or one that is shutting down) it goes on without
// it. Take it before any other lock, and wait for nothing the message thread must do while it
// is held: a thread that holds it, or one that keeps the message thread from dispatching while
// it asks for it, would wait for ever.
class MessageThreadHold
{
public:
    explicit MessageThreadHold (bool holdNow = false) noexcept
    {
        if (holdNow)
            holdMessageThread();
    }

    ~MessageThreadHold() = default; // `messageManagerLock` is released here

    // Blocks until the message thread is parked (at once on the message thread).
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

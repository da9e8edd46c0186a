#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "presets/BankIndex.h"

// What one pass of the poll thread hands to the message thread. The weak reference was made
// on the message thread (JUCE's WeakReference creates its shared pointer lazily and is not
// thread-safe at that moment); the poll thread only copies it, and only the message thread
// asks it for the browser.
struct BankIndexMessage
{
    juce::WeakReference<juce::Component> browser;
    std::uint64_t fingerprint = 0;          // 0 when the pass failed
    std::shared_ptr<const BankIndex> index; // null when the pass failed
    int tombstoneGeneration = 0;            // the browser's generations when the pass started
    int refreshGeneration = 0;
};

// The preset browser's poll thread, "V19 preset bank poll", owned by its BankIndexFeed (which
// describes the whole hand-over). One run is one pass: it builds a fresh BankIndex of the bank
// on disk, reusing the unchanged entries of the index it was handed, and posts it to the
// message thread. The browser starts it only while it is open and
// only when it is not running; closing the browser only signals it, and a pass that sees the
// signal posts nothing. The destructor signals and waits with no time limit before any member
// the thread reads is released.
class BankPollThread : public juce::Thread
{
public:
    // The thread carries its full name; Linux keeps only 15 characters of a thread's name
    // and refuses a longer one, so each pass hands the system the first 15 itself.
    static constexpr const char* fullName = "V19 preset bank poll";
    static constexpr int maxPlatformNameLength = 15;

    using Poster = std::function<void (BankIndexMessage&&)>;

    BankPollThread();
    ~BankPollThread() override;

    // Message thread, only while the thread is not running: what the next pass starts from.
    void handOver (std::shared_ptr<const BankIndex> previousIndex, int browserTombstoneGeneration,
                   int browserRefreshGeneration, juce::WeakReference<juce::Component> browser);

    // Tests only, before the first start: where finished passes go instead of the message
    // queue, and a call on the poll thread at the start of every pass.
    void setPoster (Poster poster);
    std::function<void (BankPollThread&)> onPassStarted;

    void run() override;

private:
    // What the next pass starts from, set by handOver before the thread starts.
    juce::WeakReference<juce::Component> owner;
    std::shared_ptr<const BankIndex> snapshot;
    int tombstoneGeneration = 0;
    int refreshGeneration = 0;

    Poster post;

    JUCE_DECLARE_NON_COPYABLE (BankPollThread)
};

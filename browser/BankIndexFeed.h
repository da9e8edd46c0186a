#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "browser/BankPollThread.h"
#include "presets/BankIndex.h"

struct QMBankBrowserTestAccess;

// The bank index the browser searches, and the one path by which a fresh one reaches it:
//  1. startPass (message thread, while the browser is open and the thread idle): handOver
//     gives the poll thread the installed index, the tombstone and refresh generations and a
//     weak reference to the browser, made here; then the thread starts.
//  2. BankPollThread::run (the thread "V19 preset bank poll"): builds a fresh BankIndex of the
//     bank on disk, reusing the handed index's unchanged entries, and posts it with what it was
//     handed (postIndexDelivery); a pass told to exit posts nothing.
//  3. IndexDeliveryMessage (JUCE's queue) calls deliverIndex on the message thread: when the
//     weak reference still names a browser, the pass's refresh generation is held here and
//     QMBankBrowser::installIndex runs; otherwise the message only releases the index.
//  4. installIndex: install takes the index and drops the tombstones unless one was added
//     after the pass started; passSawAChange tells the browser whether the bank differs from
//     what it listed last, counting only a pass that started after its last full refresh
//     (an older one saw the disk before the browser's own changes).
// Only the thread's hand-over crosses threads: set before it starts, read by it. Everything
// else here is message thread. The browser stops the thread and waits for it before any of
// its members goes (stopAndWait, first in its destructor).
class BankIndexFeed
{
public:
    static constexpr int ticksPerPass = 6; // of the browser's 250 ms ticks: a pass at most every 1.5 s

    BankIndexFeed();

    // Counts one of the browser's ticks; true on every sixth.
    bool tickIsPassDue() { return ++tickCount % ticksPerPass == 0; }
    // Starts a pass from the installed index unless one is running.
    void startPass (juce::Component& browser);
    // Closing: the pass in flight posts nothing, and nothing waits for it.
    void askToStop() { pollThread.signalThreadShouldExit(); }
    // Destruction: signals the pass and waits for it with no time limit.
    void stopAndWait();

    // Tombstones: presets and folders the browser removed or renamed, hidden from searches until
    // an index arrives whose pass started after the last of them.
    void forgetFile (const juce::String& path);
    void forgetFolderPrefix (const juce::String& folderPath);
    bool isTombstoned (const juce::String& path) const;

    // A full refresh listed the bank, whose fingerprint was `fingerprint`.
    void bankListed (std::uint64_t fingerprint);

    // Delivery: the refresh generation of the pass being delivered, then its index (null when
    // the pass failed, which installs nothing). True when an index was installed.
    void holdPassRefreshGeneration (int generation) { pendingRefreshGeneration = generation; }
    bool install (std::shared_ptr<const BankIndex> index, int passTombstoneGeneration);
    // Whether the delivered pass saw the bank other than the browser listed it (its fingerprint
    // differs, and the pass started after the last refresh). Forgets the held generation.
    bool passSawAChange (std::uint64_t fingerprint);

    // The installed index; null until the first pass has arrived.
    const BankIndex* index() const { return bankIndex.get(); }
    int tombstoneGeneration() const { return tombstones; }

    BankPollThread& thread() { return pollThread; }

private:
    friend struct QMBankBrowserTestAccess; // tests/browser: the hand-over's state

    int tickCount = 0;
    std::shared_ptr<const BankIndex> bankIndex;
    int unreadCount = -1; // presets the installed index has not read yet; -1 before the first
    std::unordered_set<juce::String> removedFiles;
    std::vector<juce::String> removedFolderPrefixes; // folder path + separator
    int tombstones = 0;                              // bumped by every tombstone
    int refreshGeneration = 0;                       // bumped by every full refresh
    std::uint64_t listedFingerprint = 0;             // the bank's fingerprint as last listed
    int pendingRefreshGeneration = -1;               // carried by the pass being delivered

    BankPollThread pollThread; // last: destroyed first
};

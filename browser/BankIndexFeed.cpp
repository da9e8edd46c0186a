#include "browser/BankIndexFeed.h"

BankIndexFeed::BankIndexFeed() : removedFiles (8) { removedFiles.max_load_factor (1.0f); }

void BankIndexFeed::startPass (juce::Component& browser)
{
    if (pollThread.isThreadRunning())
        return;

    // The weak reference is made here, on the message thread; the pass only copies it.
    pollThread.handOver (bankIndex, tombstones, refreshGeneration, juce::WeakReference<juce::Component> (&browser));
    pollThread.startThread();
}

void BankIndexFeed::stopAndWait()
{
    // Before anything the thread might still read goes: it holds a copy of the index, and
    // juce::Thread's own wait would only come after the derived members were destroyed.
    pollThread.signalThreadShouldExit();
    pollThread.stopThread (-1);
}

void BankIndexFeed::forgetFile (const juce::String& path)
{
    removedFiles.insert (path);
    ++tombstones;
}

void BankIndexFeed::forgetFolderPrefix (const juce::String& folderPath)
{
    removedFolderPrefixes.push_back (folderPath + juce::File::getSeparatorString());
    ++tombstones;
}

bool BankIndexFeed::isTombstoned (const juce::String& path) const
{
    if (removedFiles.count (path) > 0)
        return true;
    for (const auto& prefix : removedFolderPrefixes)
        if (path.startsWith (prefix))
            return true;
    return false;
}

void BankIndexFeed::bankListed (std::uint64_t fingerprint)
{
    listedFingerprint = fingerprint;
    ++refreshGeneration;
}

bool BankIndexFeed::install (std::shared_ptr<const BankIndex> index, int passTombstoneGeneration)
{
    if (index == nullptr)
        return false;

    bankIndex = std::move (index);
    unreadCount = bankIndex->unreadCount;

    if (passTombstoneGeneration == tombstones)
    {
        removedFiles.clear();
        removedFolderPrefixes.clear();
    }
    return true;
}

bool BankIndexFeed::passSawAChange (std::uint64_t fingerprint)
{
    const auto passRefreshGeneration = pendingRefreshGeneration;
    pendingRefreshGeneration = -1;

    // A pass that started before the browser's own last refresh saw the disk before that
    // refresh: its fingerprint says nothing about changes behind the browser's back.
    return (passRefreshGeneration < 0 || passRefreshGeneration == refreshGeneration) && fingerprint != listedFingerprint;
}

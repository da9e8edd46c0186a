#include "browser/BankPollThread.h"

#include "browser/IndexDelivery.h"
#include "presets/PresetBank.h"

BankPollThread::BankPollThread()
    : juce::Thread (fullName),
      post ([] (BankIndexMessage&& message) { postIndexDelivery (std::move (message)); })
{
}

BankPollThread::~BankPollThread()
{
    // juce::Thread's own wait would come only after these members are gone.
    signalThreadShouldExit();
    stopThread (-1);
}

void BankPollThread::handOver (std::shared_ptr<const BankIndex> previousIndex, int browserTombstoneGeneration,
                               int browserRefreshGeneration, juce::WeakReference<juce::Component> browser)
{
    jassert (! isThreadRunning());
    snapshot = std::move (previousIndex);
    tombstoneGeneration = browserTombstoneGeneration;
    refreshGeneration = browserRefreshGeneration;
    owner = std::move (browser);
}

void BankPollThread::setPoster (Poster poster)
{
    jassert (! isThreadRunning());
    post = std::move (poster);
}

void BankPollThread::run()
{
#if JUCE_LINUX
    // juce::Thread hands the system the full name, which Linux refuses (more than 15
    // characters), leaving the thread with the name of the thread that started it.
    setCurrentThreadName (getThreadName().substring (0, maxPlatformNameLength));
#endif

    const auto previous = snapshot;
    const auto passTombstones = tombstoneGeneration;
    const auto passRefreshes = refreshGeneration;

    if (onPassStarted)
        onPassStarted (*this);

    const auto root = getPresetRoot();
    auto index = std::make_shared<BankIndex>();
    const bool ok = buildBankIndex (root, this, *index, previous.get());

    if (threadShouldExit())
        return;

    BankIndexMessage message;
    message.browser = owner;
    message.fingerprint = ok ? index->fingerprint : 0;
    if (ok)
        message.index = std::move (index);
    message.tombstoneGeneration = passTombstones;
    message.refreshGeneration = passRefreshes;
    post (std::move (message));
}

#include "browser/IndexDelivery.h"

#include "browser/QMBankBrowser.h"

void IndexDeliveryMessage::messageCallback() { deliverIndex (payload); }

void postIndexDelivery (BankIndexMessage&& payload)
{
    // post() takes a reference; a message that cannot be posted (the message manager is
    // shutting down) is released at once.
    (new IndexDeliveryMessage (std::move (payload)))->post();
}

void deliverIndex (const BankIndexMessage& payload)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* browser = browserFromWeakReference (payload.browser))
    {
        browser->feed.holdPassRefreshGeneration (payload.refreshGeneration);
        browser->installIndex (payload.fingerprint, payload.index, payload.tombstoneGeneration);
    }
}

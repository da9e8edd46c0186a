#pragma once

#include "browser/BankPollThread.h"

// The hand-over of a finished index from the poll thread to the message thread (step 3 of the
// path BankIndexFeed describes): a message in JUCE's queue that owns one BankIndexMessage. When
// it is delivered and the browser still exists, the browser installs the index; otherwise the
// message just releases it.
class IndexDeliveryMessage : public juce::MessageManager::MessageBase
{
public:
    explicit IndexDeliveryMessage (BankIndexMessage&& message) : payload (std::move (message)) {}

    void messageCallback() override;

    BankIndexMessage payload;
};

// Posts the payload to the message queue. Any thread.
void postIndexDelivery (BankIndexMessage&& payload);

// What delivery does, on the message thread: nothing when the browser is gone, otherwise
// records the pass's refresh generation and installs the index.
void deliverIndex (const BankIndexMessage& payload);

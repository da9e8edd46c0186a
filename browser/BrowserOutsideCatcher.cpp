#include "browser/BrowserOutsideCatcher.h"

#include "browser/QMBankBrowser.h"
#include "editor/Deadline.h"
#include "editor/widgets/InlineMenu.h"

BrowserOutsideCatcher::BrowserOutsideCatcher (QMBankBrowser& ownerBrowser, Clock clock)
    : owner (ownerBrowser), now (std::move (clock))
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

bool BrowserOutsideCatcher::guardRunning() const
{
    return guardUntilMs != 0 && (juce::int32) (now() - guardUntilMs) <= 0;
}

void BrowserOutsideCatcher::mouseDown (const juce::MouseEvent&)
{
    // The press goes no further in any case: the catcher is the component that got it.
    if (! owner.isVisible() || owner.isPanelOpen())
        return;

    guardUntilMs = deadline::after (now(), guardMs);
    owner.setOpen (false);
}

void BrowserOutsideCatcher::visibilityChanged()
{
    if (isVisible() && ! owner.isVisible() && ! guardRunning())
        owner.updateOutsideCatcher();
}

bool BrowserOutsideCatcher::hitTest (int x, int y)
{
    auto* parent = getParentComponent();
    if (parent != nullptr)
        for (auto* child : parent->getChildren())
            if (child->isVisible() && dynamic_cast<InlineMenu*> (child) != nullptr)
                return false;

    if (! owner.isVisible())
        return guardRunning();

    if (parent != nullptr && parent->getIndexOfChildComponent (&owner) > parent->getIndexOfChildComponent (this))
        return true;

    const auto p = owner.getLocalPoint (this, juce::Point<float> ((float) x, (float) y)).roundToInt();
    return p.x < 0 || p.y < 0 || p.x >= owner.getWidth() || p.y >= owner.getHeight();
}

void BrowserOutsideCatcher::timerCallback()
{
    stopTimer();
    guardUntilMs = 0;
    owner.updateOutsideCatcher();
}

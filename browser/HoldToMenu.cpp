#include "browser/HoldToMenu.h"

HoldToMenu::HoldToMenu (Clock clock) : now (std::move (clock)) {}

HoldToMenu::~HoldToMenu() { detach(); }

void HoldToMenu::attachTo (juce::Component& listToWatch)
{
    detach();
    list = &listToWatch;
    listToWatch.addMouseListener (this, true);
}

void HoldToMenu::detach()
{
    cancel();
    if (auto* watched = list.getComponent())
        watched->removeMouseListener (this);
    list = nullptr;
}

void HoldToMenu::cancel()
{
    stopTimer();
    armed = false;
}

void HoldToMenu::mouseDown (const juce::MouseEvent& e)
{
    cancel();
    auto* watched = list.getComponent();
    if (watched == nullptr || ! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    // A hold on a scroll bar is scrolling, not asking for a menu.
    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::ScrollBar*> (c) != nullptr)
            return;

    const auto inList = e.getEventRelativeTo (watched);
    press = Press { e.source, inList.position, inList.mouseDownPosition, e.mods, e.pressure,
                    e.orientation, e.rotation, e.tiltX, e.tiltY, e.eventTime,
                    e.mouseDownTime, e.getNumberOfClicks(), now() };
    armed = true;
    startTimer (holdMs);
}

void HoldToMenu::mouseDrag (const juce::MouseEvent& e)
{
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) >= cancelDistance)
        cancel();
}

void HoldToMenu::mouseUp (const juce::MouseEvent&) { cancel(); }

void HoldToMenu::timerCallback()
{
    stopTimer();
    if (! armed || ! press.has_value())
        return;

    if (const auto left = (juce::int32) (press->startedMs + (juce::uint32) holdMs - now()); left > 0)
    {
        startTimer (left);
        return;
    }

    armed = false;
    auto* watched = list.getComponent();
    if (watched == nullptr)
        return;

    const juce::MouseEvent held (press->source, press->position, press->mods.withFlags (juce::ModifierKeys::rightButtonModifier),
                                 press->pressure, press->orientation, press->rotation, press->tiltX, press->tiltY, watched,
                                 watched, press->eventTime, press->mouseDownPosition, press->mouseDownTime, press->clicks,
                                 false);
    firedPressTime = press->mouseDownTime;
    fired = true;
    if (onHold)
        onHold (held);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QMBankBrowser;

// A transparent layer over the whole editor, just behind the open browser: a press anywhere
// outside the browser closes it. After such a press it stays for 400 ms and swallows every
// press, so the second press of a double click neither reopens the browser nor reaches the
// control under it. It lets everything through while an in-window menu shows. It is a member
// of the browser but a child of the browser's parent. Message thread.
class BrowserOutsideCatcher : public juce::Component,
                              public juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    static constexpr juce::uint32 guardMs = 400;

    BrowserOutsideCatcher (QMBankBrowser& ownerBrowser, Clock clock);

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    bool hitTest (int x, int y) override;
    void timerCallback() override;

    // True while the 400 ms after a closing press have not passed.
    bool guardRunning() const;

    QMBankBrowser& owner;
    Clock now;
    juce::uint32 guardUntilMs = 0; // 0: no guard
};

#pragma once

#include "tests/browser/BankOperationsSupport.h"
#include "tests/support/RealDisplay.h"

// The open browser in a real window on the desktop, for what needs real keyboard focus or the
// real mouse: run with tests/run_under_xvfb.sh. Without a display the tests skip.

class BrowserInWindow : public BankOperationsTest
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display (run under tests/run_under_xvfb.sh)";

        BankOperationsTest::SetUp();
        window.setSize (760, 460);
        window.addChildComponent (*browser);
        browser->setBounds (20, 20, 720, 420);
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (true);
        // As in a host, where the user has clicked into the editor: the window has the
        // keyboard before the browser opens. A focus request made while the window manager is
        // still mapping a new window can be dropped, so it is asked again until it holds.
        ASSERT_TRUE (settlesTo ([this] {
            auto* peer = window.getPeer();
            if (peer != nullptr && ! peer->isFocused())
                peer->grabFocus();
            return peer != nullptr && peer->isFocused();
        }))
            << "the window did not get the keyboard";
        browser->setVisible (false);
        browser->setOpen (true);
        ASSERT_TRUE (settlesTo ([this] { return inside (*browser).presetList().hasKeyboardFocus (true); }))
            << "the browser did not get the keyboard";
    }

    void TearDown() override
    {
        if (browser != nullptr)
        {
            browser->setOpen (false);
            window.removeChildComponent (browser.get());
        }
        window.removeFromDesktop();
        BankOperationsTest::TearDown();
    }

    // A key as the window receives it: to the focused component, then up its parents.
    void press (const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
    }

    void installIndex()
    {
        auto index = std::make_shared<BankIndex>();
        ASSERT_TRUE (buildBankIndex (bank.root.getFullPathName(), nullptr, *index, nullptr));
        const auto fingerprint = index->fingerprint;
        browser->installIndex (fingerprint, std::move (index), inside (*browser).tombstoneGeneration());
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }
    bool focusIn (juce::Component& c) const { return focused() == &c || c.isParentOf (focused()); }

    void typeSearch (const juce::String& text)
    {
        inside (*browser).searchBox().grabKeyboardFocus();
        inside (*browser).searchBox().setText (text, false);
        inside (*browser).showSearchResults();
    }

    juce::Component window;
};

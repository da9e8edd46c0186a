#include "browser/QMBankBrowser.h"

// The hooks that join the lists, the search box and the panels to the browser's menus, keys
// and backdrop, and the backdrop itself.

void QMBankBrowser::wireMenusKeysAndPanels()
{
    // A held press acts as a right click on the row under it, or on the empty area below.
    lists.presetListHold().onHold = [this] (const juce::MouseEvent& e) {
        const auto row = presetList().getRowContainingPosition (e.x, e.y);
        if (row >= 0 && row < getNumRows())
            listBoxItemClicked (row, e);
        else
            backgroundClicked (e);
    };
    lists.folderListHold().onHold = [this] (const juce::MouseEvent& e) {
        const auto row = folderList().getRowContainingPosition (e.x, e.y);
        if (row >= 0 && row < lists.folderModel().getNumRows())
            lists.folderModel().listBoxItemClicked (row, e);
        else
            lists.folderModel().backgroundClicked (e);
    };
    lists.presetListHold().attachTo (presetList());
    lists.folderListHold().attachTo (folderList());

    folderList().onKey = [this] (const juce::KeyPress& key) { return handleKey (key, &folderList()); };
    presetList().onKey = [this] (const juce::KeyPress& key) { return handleKey (key, &presetList()); };
    searchBox().onKey = [this] (const juce::KeyPress& key) { return handleKey (key, &searchBox()); };

    // The panel buttons take the focus only when Tab lands on them.
    for (auto* button : std::initializer_list<juce::Button*> { &savePanel.modeToggle, &savePanel.okButton,
                                                               &savePanel.cancelButton, &warningPanel.okButton,
                                                               &warningPanel.cancelButton })
        button->setWantsKeyboardFocus (false);
    // The warning panel takes the keyboard when it opens; its keys go on to handleKey.
    warningPanel.setWantsKeyboardFocus (true);

    addChildComponent (saveScrim);
    saveScrim.setInterceptsMouseClicks (true, false);

    const auto panelHidden = [this] (std::initializer_list<juce::Button*> panelButtons, bool shown) {
        if (! shown)
            for (auto* button : panelButtons)
                button->setWantsKeyboardFocus (false);
        updateScrim (isPanelOpen());
        if (! shown)
            restoreFocus();
    };
    savePanel.onVisibilityChanged = [this, panelHidden] (bool shown) { panelHidden ({ &savePanel.modeToggle, &savePanel.okButton, &savePanel.cancelButton }, shown); };
    warningPanel.onVisibilityChanged = [this, panelHidden] (bool shown) { panelHidden ({ &warningPanel.okButton, &warningPanel.cancelButton }, shown); };

    const auto keepScrimBehind = [this] {
        if (saveScrim.isVisible())
            saveScrim.toBehind (warningPanel.isVisible() ? static_cast<juce::Component*> (&warningPanel) : &savePanel);
    };
    savePanel.onBroughtToFront = keepScrimBehind;
    warningPanel.onBroughtToFront = keepScrimBehind;
}

void QMBankBrowser::updateScrim (bool show)
{
    juce::Component* open = warningPanel.isVisible() ? static_cast<juce::Component*> (&warningPanel)
                            : savePanel.isVisible()  ? &savePanel
                                                     : nullptr;
    if (! show || open == nullptr)
    {
        saveScrim.setVisible (false);
        saveScrim.releasePicture();
        return;
    }

    saveScrim.setPicture (SaveScrim::blurredPicture (*this, { &savePanel, &warningPanel, &saveScrim }), open->getBounds());
    saveScrim.setBounds (getLocalBounds());
    saveScrim.setVisible (true);
    open->toFront (false); // later calls that raise it then change nothing
    saveScrim.toBehind (open);
    saveScrim.repaint();
}

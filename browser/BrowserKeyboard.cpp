#include "browser/QMBankBrowser.h"

// The browser driven from the keyboard: while a panel is open the keys answer it and Tab
// cycles its fields and buttons; otherwise they move between the search box and the two
// lists, load, save, delete and close. Keys a child does not consume travel up to the
// browser's own keyPressed, with no source.

namespace
{
bool isEnter (const juce::KeyPress& key) { return key.getKeyCode() == juce::KeyPress::returnKey; }
bool isEscape (const juce::KeyPress& key) { return key.getKeyCode() == juce::KeyPress::escapeKey; }
bool isTab (const juce::KeyPress& key) { return key.getKeyCode() == juce::KeyPress::tabKey; }
bool isDelete (const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey;
}

// Ctrl+S (shift false) or Ctrl+Shift+S (shift true), the letter in either case, no other
// modifier.
bool isSaveKey (const juce::KeyPress& key, bool shift)
{
    const auto wanted = juce::ModifierKeys::ctrlModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
    const auto held = key.getModifiers().getRawFlags()
                      & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier
                         | juce::ModifierKeys::commandModifier);
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto code = key.getKeyCode();
    return held == wanted && (c == 's' || code == 's' || code == 'S');
}

bool takesPart (const juce::Component& c) { return c.isVisible() && c.isEnabled(); }
} // namespace

void QMBankBrowser::focusPresetList (bool selectFirstIfNone)
{
    if (selectFirstIfNone && presetList().getSelectedRow() < 0 && getNumRows() > 0)
        presetList().selectRow (0);
    presetList().grabKeyboardFocus();
    view.setFoldersClickedLast (false);
    describeRow (presetList().getSelectedRow());
}

bool QMBankBrowser::keyPressed (const juce::KeyPress& key) { return handleKey (key, nullptr); }

bool QMBankBrowser::keyStateChanged (bool) { return isVisible() && isPanelOpen(); }

bool QMBankBrowser::handleKey (const juce::KeyPress& key, juce::Component* source)
{
    if (! isVisible())
        return false;

    if (isPanelOpen())
    {
        if (isTab (key))
        {
            if (auto* next = nextFocusInPanel (juce::Component::getCurrentlyFocusedComponent(), ! key.getModifiers().isShiftDown()))
            {
                if (dynamic_cast<juce::Button*> (next) != nullptr)
                    next->setWantsKeyboardFocus (true);
                next->grabKeyboardFocus();
            }
            return true;
        }

        if (warningPanel.isVisible())
        {
            // Copies: the action may replace the panel's handlers while it runs.
            if (isEscape (key))
            {
                if (const auto cancel = warningPanel.cancelButton.onClick)
                    cancel();
                else
                    warningPanel.setVisible (false);
            }
            else if (isEnter (key))
            {
                if (const auto confirm = warningPanel.okButton.onClick)
                    confirm();
            }
            return true;
        }

        if (isEscape (key))
            closeSavePanel();
        else if (isEnter (key) && ! key.getModifiers().isShiftDown() && ! key.getModifiers().isAltDown())
            if (const auto ok = savePanel.okButton.onClick)
                ok();
        return true;
    }

    if (source == &searchBox())
    {
        if (isEnter (key) || key.getKeyCode() == juce::KeyPress::downKey)
        {
            focusPresetList (true);
            return true;
        }
        if (isEscape (key))
        {
            if (searchBox().getText().isNotEmpty())
                clearSearch();
            else
                setOpen (false);
            return true;
        }
        return false;
    }

    if (isEscape (key))
    {
        setOpen (false);
        return true;
    }
    if (isSaveKey (key, false) || isSaveKey (key, true))
    {
        openSavePanel (isSaveKey (key, true));
        return true;
    }
    if (isDelete (key))
    {
        if (source == &folderList())
            view.setFoldersClickedLast (true);
        else if (source == &presetList())
            view.setFoldersClickedLast (view.shownPresetPaths().isEmpty()); // an empty list deletes its folder
        deleteSelected();
        return true;
    }

    if (source == &presetList())
    {
        const auto row = presetList().getSelectedRow();
        if (key.getKeyCode() == juce::KeyPress::upKey)
        {
            if (view.isSearchView() && (row == 0 || getNumRows() == 0))
            {
                searchBox().grabKeyboardFocus();
                return true;
            }
            return false;
        }
        if (isEnter (key))
        {
            if (row >= 0)
                loadRow (row, true);
            else
                showStatus (noSelectionText());
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::leftKey)
        {
            if (folderList().getSelectedRow() < 0)
                folderList().selectRow (view.folderRowOfView());
            folderList().grabKeyboardFocus();
            view.setFoldersClickedLast (true);
            presetList().deselectAllRows();
            return true;
        }
        return false;
    }

    if (source == &folderList() && (key.getKeyCode() == juce::KeyPress::rightKey || isEnter (key)))
    {
        focusPresetList (true);
        if (const auto row = presetList().getSelectedRow(); row >= 0)
            loadRow (row, false);
        else
            showStatus (noSelectionText());
        return true;
    }

    return false;
}

juce::Component* QMBankBrowser::nextFocusInPanel (juce::Component* current, bool forward)
{
    std::vector<juce::Component*> candidates;
    // OK and CANCEL by their x position, the left one first.
    const auto addButtons = [&candidates] (juce::Button& ok, juce::Button& cancel) {
        auto* first = ok.getX() <= cancel.getX() ? &ok : &cancel;
        auto* second = first == &ok ? &cancel : &ok;
        for (auto* b : { first, second })
            if (takesPart (*b))
                candidates.push_back (b);
    };

    if (warningPanel.isVisible())
        addButtons (warningPanel.okButton, warningPanel.cancelButton);
    else if (savePanel.isVisible())
    {
        for (auto* field : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
            if (takesPart (*field) && ! field->isReadOnly())
                candidates.push_back (field);
        if (takesPart (savePanel.modeToggle))
            candidates.push_back (&savePanel.modeToggle);
        addButtons (savePanel.okButton, savePanel.cancelButton);
    }
    else
        return nullptr;

    if (candidates.empty())
        return nullptr;

    const auto n = (int) candidates.size();
    auto at = -1;
    if (current != nullptr)
        for (int i = n; --i >= 0;)
            if (candidates[(size_t) i] == current || candidates[(size_t) i]->isParentOf (current))
            {
                at = i;
                break;
            }

    if (at < 0)
        return forward ? candidates.front() : candidates.back();
    return candidates[(size_t) (forward ? (at + 1) % n : (at + n - 1) % n)];
}

void QMBankBrowser::restoreFocus()
{
    if (! isShowing() || isPanelOpen())
        return;

    // Only when the focus is still ours to give: on the browser, inside a panel, or nowhere
    // while the window has the keyboard.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr)
    {
        if (focused != this && focused != &savePanel && focused != &warningPanel && ! savePanel.isParentOf (focused)
            && ! warningPanel.isParentOf (focused))
            return;
    }
    else if (auto* peer = getPeer(); peer == nullptr || ! peer->isFocused())
        return;

    auto* before = form.focusBeforePanel();
    auto* target = before != nullptr && before->isShowing() ? before : static_cast<juce::Component*> (&presetList());
    if (target->isShowing())
        target->grabKeyboardFocus();
}

#include "browser/QMBankBrowser.h"

#include "browser/BrowserPalette.h"

// The browser's layout, frame, hint line, colours and the outside catcher's upkeep. Every
// length is k * u, u = width / 720, rounded.

namespace
{
struct Scale
{
    explicit Scale (int width) : u ((float) width / 720.0f) {}
    int operator() (float k) const { return juce::roundToInt (k * u); }
    float u;
};

// Takes up to n from a side of `area`, never more than is left.
juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int n) { return area.removeFromTop (juce::jmin (n, area.getHeight())); }
juce::Rectangle<int> takeBottom (juce::Rectangle<int>& area, int n) { return area.removeFromBottom (juce::jmin (n, area.getHeight())); }
juce::Rectangle<int> takeRight (juce::Rectangle<int>& area, int n) { return area.removeFromRight (juce::jmin (n, area.getWidth())); }
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n) { return area.removeFromLeft (juce::jmin (n, area.getWidth())); }

// The text colour of an OK button: whichever of the two texts stands further from the fill.
juce::Colour contrastingText (juce::Colour fill, juce::Colour first, juce::Colour second)
{
    const auto b = fill.getPerceivedBrightness();
    return std::abs (second.getPerceivedBrightness() - b) > std::abs (first.getPerceivedBrightness() - b) ? second : first;
}
} // namespace

void QMBankBrowser::resized()
{
    const Scale s (getWidth());
    const auto pad = s (10);
    auto area = juce::Rectangle<int> (pad, pad, juce::jmax (0, getWidth() - 2 * pad), juce::jmax (0, getHeight() - 2 * pad));
    const auto areaWidth = area.getWidth();

    auto top = takeTop (area, s (22));
    takeTop (area, s (6));
    const auto t = top.getHeight();

    countLabel.setBounds (takeRight (top, s (90)));
    takeRight (top, s (8));
    starButton.setBounds (takeRight (top, t));
    takeRight (top, s (8));
    tagsButton.setBounds (takeRight (top, s (90)));
    takeRight (top, s (8));
    searchBox.setBounds (top);

    // The search text sits 4 px below the top border when it fits, else centred. The text
    // already typed takes the new size too, not only what is typed next.
    const auto fontHeight = 15.0f * s.u;
    searchBox.applyFontToAllText (juce::Font (fontHeight));
    const auto border = searchBox.getBorder();
    const auto inner = searchBox.getHeight() - border.getTop() - border.getBottom();
    const auto topIndent = border.getTop() + 4 + (int) std::ceil (fontHeight) <= searchBox.getHeight() - border.getBottom()
                               ? 4
                               : juce::jmax (0, (int) ((float) inner - fontHeight) / 2);
    if (topIndent != searchBox.getTopIndent())
    {
        searchBox.setIndents (searchBox.getLeftIndent(), topIndent);
        searchBox.repaint();
    }

    countLabel.setFont (juce::Font (10.0f * s.u));

    const auto buttonRow = takeBottom (area, s (24));
    takeBottom (area, s (6));
    takeBottom (area, s (38)); // the hint line, painted
    takeBottom (area, s (6));

    folderList.setBounds (takeLeft (area, juce::jmin (areaWidth, s (190))));
    takeLeft (area, s (8));
    presetList.setBounds (area);

    for (auto* list : { static_cast<juce::ListBox*> (&folderList), static_cast<juce::ListBox*> (&presetList) })
        list->setRowHeight (juce::jmax (1, s (24)));

    const auto gap = s (6);
    const auto buttonWidth = (areaWidth - 5 * gap) / 6;
    auto x = pad;
    auto left = areaWidth;
    for (auto* button : getActionButtons())
    {
        const auto w = juce::jlimit (0, juce::jmax (0, left), buttonWidth);
        button->setBounds (x, buttonRow.getY(), w, buttonRow.getHeight());
        left -= w;
        const auto step = juce::jmin (gap, juce::jmax (0, left));
        left -= step;
        x += w + step;
    }

    // The save panel: margins of a sixth and an eighth, or the 480 x 276 aspect refitted
    // into a low browser (the available height never below 0).
    auto px = getWidth() / 6, py = getHeight() / 8;
    auto pw = juce::jmax (0, getWidth() - 2 * px), ph = juce::jmax (0, getHeight() - 2 * py);
    auto k = (float) pw / 480.0f;
    if (ph < juce::roundToInt (276.0f * k))
    {
        const auto margin = juce::jmax (4, getHeight() / 40);
        const auto avail = juce::jmax (0, getHeight() - 2 * margin);
        k = juce::jmin ((float) avail / 276.0f, k);
        ph = juce::jmin (juce::roundToInt (276.0f * k), avail);
        pw = juce::roundToInt (480.0f * k);
        px = getWidth() / 2 - pw / 2;
        py = getHeight() / 2 - ph / 2;
    }
    savePanel.setBounds (px, py, pw, ph);

    warningPanel.setBounds (juce::roundToInt (0.1f * (float) getWidth()), juce::roundToInt (0.3f * (float) getHeight()),
                            juce::roundToInt (0.8f * (float) getWidth()), juce::roundToInt (0.4f * (float) getHeight()));

    if (saveScrim.isVisible())
        updateScrim (true); // the picture follows the size
}

juce::Rectangle<int> QMBankBrowser::hintLineBox() const
{
    const Scale s (getWidth());
    const auto pad = s (10);
    auto h = juce::jmax (0, getHeight() - 2 * pad);
    h -= juce::jmin (h, s (30));
    const auto hb = juce::jmin (h, s (38));
    return { pad, pad + h - hb, juce::jmax (0, getWidth() - 2 * pad), hb };
}

juce::String QMBankBrowser::hintLineText() const
{
    if (statusUntilMs != 0 && statusText.isNotEmpty())
        return statusText;
    if (hoverHint.isNotEmpty())
        return hoverHint;
    if (rowHint.isNotEmpty())
        return rowHint;
    return statusHintText();
}

void QMBankBrowser::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);

    const Scale s (getWidth());
    const auto u = s.u;
    const auto frame = getLocalBounds().toFloat();
    g.setColour (browserColour (paletteEntry::browserPanelFill));
    g.fillRoundedRectangle (frame, 8.0f * u);
    g.setColour (browserColour (paletteEntry::outline));
    g.drawRoundedRectangle (frame, 8.0f * u, 1.4f * u);

    const auto box = hintLineBox();
    g.setColour (browserColour (paletteEntry::recessedFill));
    g.fillRoundedRectangle (box.toFloat(), 4.0f * u);

    const auto pad = s (10), inset = s (4);
    const juce::Rectangle<int> textArea (box.getX() + pad, box.getY() + inset, juce::jmax (0, box.getWidth() - 2 * pad),
                                         juce::jmax (0, box.getHeight() - 2 * inset));
    g.setColour (browserColour (paletteEntry::titleText));
    g.setFont (juce::Font (15.0f * u));
    g.drawFittedText (hintLineText(), textArea, juce::Justification::centredLeft, 2, 0.0f);
}

bool QMBankBrowser::hitTestPresetName (juce::Point<int> position) const
{
    if (! hintLineBox().contains (position) || isPanelOpen() || (statusUntilMs != 0 && statusText.isNotEmpty()))
        return false;
    return hoverHint.isEmpty() && view.isListedRow (presetList.getSelectedRow());
}

void QMBankBrowser::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;
    setMouseCursor (hitTestPresetName (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void QMBankBrowser::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! hitTestPresetName (e.getPosition()))
        return;
    view.setFoldersClickedLast (false);
    renameSelected();
}

void QMBankBrowser::visibilityChanged() { updateOutsideCatcher(); }
void QMBankBrowser::parentHierarchyChanged() { updateOutsideCatcher(); }
void QMBankBrowser::parentSizeChanged() { updateOutsideCatcher(); }

void QMBankBrowser::updateOutsideCatcher()
{
    auto* parent = getParentComponent();

    if (parent != nullptr && isVisible())
    {
        outsideCatcher.stopTimer();
        outsideCatcher.guardUntilMs = 0;
        const bool alreadyShown = outsideCatcher.isVisible() && outsideCatcher.getParentComponent() == parent;
        if (outsideCatcher.getParentComponent() != parent)
            parent->addChildComponent (outsideCatcher);
        outsideCatcher.setBounds (parent->getLocalBounds());
        outsideCatcher.setVisible (true);
        if (! alreadyShown)
        {
            outsideCatcher.toFront (false);
            toFront (false);
        }
        return;
    }

    if (parent != nullptr && outsideCatcher.guardRunning())
    {
        outsideCatcher.startTimer ((int) (outsideCatcher.guardUntilMs - now() + 1));
        return;
    }

    outsideCatcher.stopTimer();
    outsideCatcher.guardUntilMs = 0;
    outsideCatcher.setVisible (false);
}

void QMBankBrowser::applyThemeColours()
{
    browserLaf.applyPaletteColours();

    searchBox.setColour (juce::TextEditor::backgroundColourId, browserColour (paletteEntry::fieldFill));
    searchBox.setColour (juce::TextEditor::textColourId, browserColour (paletteEntry::text));
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, browserColour (paletteEntry::text));
    searchBox.setColour (juce::TextEditor::highlightColourId, browserColour (paletteEntry::selectionFill));
    searchBox.setColour (juce::TextEditor::outlineColourId, browserColour (paletteEntry::outline));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, browserColour (paletteEntry::accent));
    searchBox.setColour (juce::CaretComponent::caretColourId, browserColour (paletteEntry::bright));
    searchBox.setTextToShowWhenEmpty (searchBox.getTextToShowWhenEmpty(), browserColour (paletteEntry::placeholderText));

    for (auto* list : { static_cast<juce::ListBox*> (&folderList), static_cast<juce::ListBox*> (&presetList) })
    {
        list->setColour (juce::ListBox::backgroundColourId, browserColour (paletteEntry::fieldFill));
        list->setColour (juce::ListBox::outlineColourId, browserColour (paletteEntry::outline));
    }

    for (auto* button : getActionButtons())
    {
        button->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::browserButtonFill));
        button->setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
    }
    for (auto* button : { &tagsButton, &starButton })
    {
        button->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::browserButtonFill));
        button->setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
        button->setColour (juce::TextButton::textColourOnId, browserColour (paletteEntry::accent));
    }

    countLabel.setColour (juce::Label::textColourId, browserColour (paletteEntry::dimText));

    for (auto* title : { &savePanel.nameLabel, &savePanel.descriptionLabel, &savePanel.tagsLabel })
        title->setColour (juce::Label::textColourId, browserColour (paletteEntry::dimText));
    for (auto* field : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
    {
        field->setColour (juce::TextEditor::backgroundColourId, browserColour (paletteEntry::panelEditorFill));
        field->setColour (juce::TextEditor::outlineColourId, browserColour (paletteEntry::outline));
        field->setColour (juce::TextEditor::focusedOutlineColourId, browserColour (paletteEntry::accent));
        field->setColour (juce::CaretComponent::caretColourId, browserColour (paletteEntry::bright));
    }

    const auto okText = contrastingText (browserColour (paletteEntry::bright), browserColour (paletteEntry::text), browserColour (paletteEntry::panelFill));
    for (auto* ok : { &savePanel.okButton, &warningPanel.okButton })
    {
        ok->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::bright));
        ok->setColour (juce::TextButton::textColourOffId, okText);
    }
    for (auto* cancel : { &savePanel.cancelButton, &warningPanel.cancelButton })
    {
        cancel->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::dimText));
        cancel->setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
    }

    savePanel.normalCounterColour = browserColour (paletteEntry::dimText);
    savePanel.warningCounterColour = browserColour (paletteEntry::accent);
    savePanel.updateDescriptionCounter();
    savePanel.updateTagCounter();
}

void QMBankBrowser::applyThemeAndRepaint()
{
    activateBrowserPalette (this);
    applyThemeColours();
    sendLookAndFeelChange();
    repaint();
}

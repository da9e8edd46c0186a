#include "browser/QMBankBrowser.h"

#include "browser/BrowserGeometry.h"
#include "browser/BrowserPalette.h"

// The browser's layout, frame, hint line, colours and the outside catcher's upkeep. Every
// length is k * u, u = width / 720, rounded.

void QMBankBrowser::resized()
{
    const BrowserScale s (getWidth());
    const auto pad = s (10);
    auto area = juce::Rectangle<int> (pad, pad, juce::jmax (0, getWidth() - 2 * pad), juce::jmax (0, getHeight() - 2 * pad));

    searchRow.layout (takeTop (area, s (22)), getWidth());
    takeTop (area, s (6));

    const auto buttonRow = takeBottom (area, s (24));
    takeBottom (area, s (6));
    takeBottom (area, s (38)); // the hint line, painted
    takeBottom (area, s (6));

    lists.layout (area, getWidth());
    buttons.layout (buttonRow, getWidth());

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

juce::Rectangle<int> QMBankBrowser::hintLineBox() const { return BrowserHintLine::box (getWidth(), getHeight()); }

juce::String QMBankBrowser::hintLineText() const
{
    const auto shown = hintLine.shownText();
    return shown.isNotEmpty() ? shown : statusHintText();
}

void QMBankBrowser::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);

    const auto u = BrowserScale (getWidth()).u;
    const auto frame = getLocalBounds().toFloat();
    g.setColour (browserColour (paletteEntry::browserPanelFill));
    g.fillRoundedRectangle (frame, 8.0f * u);
    g.setColour (browserColour (paletteEntry::outline));
    g.drawRoundedRectangle (frame, 8.0f * u, 1.4f * u);

    BrowserHintLine::paint (g, getWidth(), getHeight(), hintLineText());
}

bool QMBankBrowser::hitTestPresetName (juce::Point<int> position) const
{
    if (! hintLineBox().contains (position) || isPanelOpen() || hintLine.isShowingStatus())
        return false;
    return hintLine.hoverHint().isEmpty() && view.isListedRow (presetList().getSelectedRow());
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
    searchRow.applyColours();
    lists.applyColours();
    buttons.applyColours();
    savePanel.applyColours();
    warningPanel.applyColours();
}

void QMBankBrowser::applyThemeAndRepaint()
{
    activateBrowserPalette (this);
    applyThemeColours();
    sendLookAndFeelChange();
    repaint();
}

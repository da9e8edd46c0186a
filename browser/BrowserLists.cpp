/*
 * Places and colours the folder and preset lists, paints the preset rows and tells whether a press
 * landed on a row's star. What a row shows is looked up in the view state at each paint, so
 * nothing about the presets is stored here. Painting and hit testing share starBox, which keeps
 * the clickable area on the drawn star at any row height. The lists refer to their models by plain
 * pointer, so detach has to run before a model goes away.
 */
#include "browser/BrowserLists.h"

#include "browser/BrowserGeometry.h"
#include "browser/BrowserPalette.h"
#include "browser/BrowserViewState.h"
#include "browser/OperationTexts.h"
#include "presets/DisplayText.h"
#include "presets/PresetPaths.h"

namespace
{
const juce::String filledStar { juce::CharPointer_UTF8 ("\xe2\x98\x85") }; // U+2605
const juce::String hollowStar { juce::CharPointer_UTF8 ("\xe2\x98\x86") }; // U+2606
const juce::String middleDotJoin { juce::CharPointer_UTF8 (" \xc2\xb7 ") };
} // namespace

// Both holds get the same clock, so their times can be compared with each other.
BrowserLists::BrowserLists (QMBankBrowser& browser, const BrowserViewState& viewState, HoldToMenu::Clock clock)
    : view (viewState), folderRows (&browser), presetHold (clock), folderHold (clock)
{
}

void BrowserLists::addTo (juce::Component& browser)
{
    for (auto* list : { static_cast<juce::ListBox*> (&folders), static_cast<juce::ListBox*> (&presets) })
    {
        list->setOutlineThickness (1);
        browser.addAndMakeVisible (list);
    }
}

void BrowserLists::detach()
{
    // The holds let go of the lists first, then each list drops its model and stops asking it for
    // rows.
    presetHold.detach();
    folderHold.detach();

    for (auto* list : { static_cast<juce::ListBox*> (&folders), static_cast<juce::ListBox*> (&presets) })
        if (list->getModel() != nullptr)
            list->setModel (nullptr);
}

void BrowserLists::layout (juce::Rectangle<int> area, int browserWidth)
{
    const BrowserScale s (browserWidth);
    // At width 720 an area of 700 gives 190 to the folders, 8 to the gap and 502 to the presets.
    // In a very narrow area the presets get what is left, down to nothing.
    folders.setBounds (takeLeft (area, s (190)));
    takeLeft (area, s (8));
    presets.setBounds (area);

    // Rounding could bring a tiny browser's row height to 0, so it is held at 1 or more.
    for (auto* list : { static_cast<juce::ListBox*> (&folders), static_cast<juce::ListBox*> (&presets) })
        list->setRowHeight (juce::jmax (1, s (24)));
}

void BrowserLists::applyColours()
{
    for (auto* list : { static_cast<juce::ListBox*> (&folders), static_cast<juce::ListBox*> (&presets) })
    {
        list->setColour (juce::ListBox::backgroundColourId, browserColour (paletteEntry::fieldFill));
        list->setColour (juce::ListBox::outlineColourId, browserColour (paletteEntry::outline));
    }
}

juce::Rectangle<int> BrowserLists::starBox (int rowHeight)
{
    // A row height of 24 gives a padding of 3 and a square of 18. The lower limits of 1 keep the
    // box from vanishing in very low rows.
    const auto pad = juce::jmax (1, rowHeight / 8);
    const auto size = juce::jmax (1, rowHeight - 2 * pad);
    return { pad, pad, size, size };
}

void BrowserLists::paintPresetRow (int row, juce::Graphics& g, int width, int height, bool selected) const
{
    // The list may ask for rows beyond the listed ones while it fills its visible area; those stay
    // blank.
    if (! view.isListedRow (row))
        return;

    const auto path = view.shownPath (row);
    const auto star = starBox (height);

    if (selected)
        g.fillAll (browserColour (paletteEntry::selectionFill));

    const bool starred = view.isStarred (path);
    g.setColour (browserColour (starred ? paletteEntry::accent : paletteEntry::dimText));
    g.setFont (juce::Font (0.95f * (float) star.getHeight()));
    g.drawFittedText (starred ? filledStar : hollowStar, star, juce::Justification::centred, 1);

    // At row height 24 the star ends at 21 and the name starts at 28. With a width of 502 and a
    // margin of 5, that leaves 469 for the texts.
    const auto x = star.getRight() + juce::roundToInt (0.3f * (float) height);
    const auto margin = juce::roundToInt (0.2f * (float) height);
    auto avail = juce::jmax (0, width - margin - x);

    // Outside the folder view a row also says which folder its preset lives in.
    if (! view.isFolderView())
    {
        const auto folder = parentOf (path);
        const auto root = view.folderPaths()[0];
        // The path is shown relative to the root, with its separators turned into dots: Bass/Deep
        // becomes Bass · Deep.
        const auto folderText = folder.equalsIgnoreCase (root)
                                    ? juce::String ("root")
                                    : sanitiseDisplayText (juce::File (folder).getRelativePathFrom (juce::File (root)).replace (juce::File::getSeparatorString(), middleDotJoin));
        const juce::Font folderFont (0.5f * (float) height);
        // The folder text gets its own width plus some air, but at most half the space: of 469 no
        // more than 234, so a long folder path cannot push out the preset's name.
        const auto c = juce::jmin ((int) std::ceil (folderFont.getStringWidthFloat (folderText))
                                       + juce::roundToInt (0.4f * (float) height),
                                   avail / 2);
        g.setFont (folderFont);
        g.setColour (browserColour (paletteEntry::dimText));
        g.drawText (folderText, width - margin - c, 0, c, height, juce::Justification::centredRight, true);
        // The name's width shrinks by the folder column, so the two texts do not overlap.
        avail -= c;
    }

    g.setFont (juce::Font (0.6f * (float) height));
    g.setColour (browserColour (paletteEntry::text));
    g.drawText (sanitiseDisplayText (presetNameFromPath (path)), x, 0, avail, height, juce::Justification::centredLeft,
                true);
}

bool BrowserLists::isOnStar (int row, const juce::MouseEvent& e) const
{
    if (! view.isListedRow (row))
        return false;

    // The press position within its own row.
    const auto inList = presets.getLocalPoint (e.eventComponent, e.mouseDownPosition).roundToInt();
    // The row's position on screen includes scrolling. With a row top of 49, a press at y = 60
    // lies 11 into the row, inside the star's 3 to 20 at row height 24.
    const auto rowTop = presets.getRowPosition (row, true).getY();
    const juce::Point<int> inRow (inList.x, inList.y - rowTop);
    return starBox (presets.getRowHeight()).contains (inRow);
}

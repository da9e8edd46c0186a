/*
 * Owns the widgets of the search row, places them and colours them, though on screen they are
 * children of the browser's component. addTo attaches them, layout sizes them from the row and the
 * browser's width, and applyColours copies the current palette into them and can be repeated. No
 * searching happens here: the numbers in the count are handed in by the caller.
 */
#include "browser/BrowserSearchRow.h"

#include "browser/BrowserGeometry.h"
#include "browser/BrowserPalette.h"

BrowserSearchRow::BrowserSearchRow()
{
    star.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"))); // U+2605
}

// JUCE wants a component to let go of its look-and-feel before that object dies, so the star drops
// glyphFitLaf first.
BrowserSearchRow::~BrowserSearchRow() { star.setLookAndFeel (nullptr); }

void BrowserSearchRow::addTo (juce::Component& browser)
{
    browser.addAndMakeVisible (box);
    box.setTextToShowWhenEmpty ("search names, folders, descriptions and #tags", browserColour (paletteEntry::placeholderText));

    browser.addAndMakeVisible (tags);
    browser.addAndMakeVisible (star);
    star.setLookAndFeel (&glyphFitLaf);
    star.setClickingTogglesState (true);

    count.setJustificationType (juce::Justification::centredRight);
    count.setFont (juce::Font (10.0f));
    // Clicks on the count pass through to the browser beneath it.
    count.setInterceptsMouseClicks (false, false);
    browser.addAndMakeVisible (count);
}

void BrowserSearchRow::layout (juce::Rectangle<int> row, int browserWidth)
{
    // The scale comes from the browser's width, not the row's, so the gaps match the rest of the
    // browser.
    const BrowserScale s (browserWidth);
    const auto t = row.getHeight();

    // Each takeRight cuts its piece off `row`, so the order of these calls is the order from the
    // right edge, and the search box must come last.
    count.setBounds (takeRight (row, s (90)));
    takeRight (row, s (8));
    star.setBounds (takeRight (row, t));
    takeRight (row, s (8));
    tags.setBounds (takeRight (row, s (90)));
    takeRight (row, s (8));
    box.setBounds (row);

    // The search text sits 4 px below the top border when it fits, else centred. The text
    // already typed takes the new size too, not only what is typed next.
    const auto fontHeight = 15.0f * s.u;
    box.applyFontToAllText (juce::Font (fontHeight));
    const auto border = box.getBorder();
    const auto inner = box.getHeight() - border.getTop() - border.getBottom();
    // With u = 1 and a 1 px border, a 24 px box needs 1 + 4 + 15 = 20 of the 23 available, so the
    // indent is 4. An 18 px box has only 17, so the indent becomes (16 - 15) / 2, cut to 0.
    const auto topIndent = border.getTop() + 4 + (int) std::ceil (fontHeight) <= box.getHeight() - border.getBottom()
                               ? 4
                               : juce::jmax (0, (int) ((float) inner - fontHeight) / 2);
    if (topIndent != box.getTopIndent())
    {
        box.setIndents (box.getLeftIndent(), topIndent);
        box.repaint();
    }

    count.setFont (juce::Font (10.0f * s.u));
}

void BrowserSearchRow::applyColours()
{
    box.setColour (juce::TextEditor::backgroundColourId, browserColour (paletteEntry::fieldFill));
    box.setColour (juce::TextEditor::textColourId, browserColour (paletteEntry::text));
    box.setColour (juce::TextEditor::highlightedTextColourId, browserColour (paletteEntry::text));
    box.setColour (juce::TextEditor::highlightColourId, browserColour (paletteEntry::selectionFill));
    box.setColour (juce::TextEditor::outlineColourId, browserColour (paletteEntry::outline));
    box.setColour (juce::TextEditor::focusedOutlineColourId, browserColour (paletteEntry::accent));
    box.setColour (juce::CaretComponent::caretColourId, browserColour (paletteEntry::bright));
    // The placeholder's colour is no colour ID but is stored with its text, so the same text is
    // set again.
    box.setTextToShowWhenEmpty (box.getTextToShowWhenEmpty(), browserColour (paletteEntry::placeholderText));

    for (auto* button : { &tags, &star })
    {
        button->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::browserButtonFill));
        button->setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
        button->setColour (juce::TextButton::textColourOnId, browserColour (paletteEntry::accent));
    }

    count.setColour (juce::Label::textColourId, browserColour (paletteEntry::dimText));
}

void BrowserSearchRow::showCount (int listed, int matches)
{
    count.setText (juce::String (listed) + " / " + juce::String (matches), juce::dontSendNotification);
}

void BrowserSearchRow::clearCount() { count.setText ({}, juce::dontSendNotification); }

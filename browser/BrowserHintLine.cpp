/*
 * Keeps the candidate texts apart and picks among them on demand, so a status that ends uncovers
 * the hover hint or row description beneath it. Reading the shown text does not consult the clock:
 * a status stays up until expireStatus is called after its deadline, so the caller has to poll.
 * Geometry and painting are static and work only from the size and text passed in.
 */
#include "browser/BrowserHintLine.h"

#include "browser/BrowserGeometry.h"
#include "browser/BrowserPalette.h"
#include "browser/RowTexts.h"
#include "editor/Deadline.h"
#include "platform/FileInfo.h"
#include "presets/PresetFile.h"

void BrowserHintLine::showStatus (const juce::String& text)
{
    statusText = text;
    statusUntilMs = deadline::after (now(), statusShowMs);
}

bool BrowserHintLine::expireStatus()
{
    if (statusUntilMs == 0 || deadline::pending (statusUntilMs, now()))
        return false;
    clearStatus();
    return true;
}

void BrowserHintLine::clearStatus()
{
    statusUntilMs = 0;
    statusText.clear();
}

bool BrowserHintLine::setHoverHint (const juce::String& hint)
{
    if (hint == hover)
        return false;
    hover = hint;
    return true;
}

juce::String BrowserHintLine::shownText() const
{
    if (isShowingStatus())
        return statusText;
    if (hover.isNotEmpty())
        return hover;
    return rowHint;
}

void BrowserHintLine::holdPanelHint() { savePanelHintUntilMs = deadline::after (now(), statusShowMs); }

// Asking is what ends the hold: the first call after the deadline sets it back to 0.
bool BrowserHintLine::panelHintHeld()
{
    if (savePanelHintUntilMs == 0)
        return false;
    if (deadline::pending (savePanelHintUntilMs, now()))
        return true;
    savePanelHintUntilMs = 0;
    return false;
}

juce::String BrowserHintLine::presetHoverText (const juce::String& path, const BankIndex* index)
{
    const auto fileTime = (juce::int64) platform::modificationTimeMs (juce::File (path));

    // An index entry counts only if it was read and carries the file's present time; a stale one
    // falls through to the file.
    if (index != nullptr)
        if (const auto* entry = index->find (path); entry != nullptr && entry->read && entry->fileTime == fileTime)
            return entry->readable ? rowHoverText (entry->tags, entry->description) : unreadableHoverText();

    auto& cached = hoverTextCache[path];
    // A new map entry has an empty text and so is filled here. The outcome of a failed read is
    // cached in the same way.
    if (cached.text.isEmpty() || cached.fileTime != fileTime)
    {
        PresetSnapshot preset;
        cached.fileTime = fileTime;
        cached.text = PresetFile::read (path, preset) ? rowHoverText (preset.tags, preset.note) : unreadableHoverText();
    }
    return cached.text;
}

juce::Rectangle<int> BrowserHintLine::box (int browserWidth, int browserHeight)
{
    const BrowserScale s (browserWidth);
    const auto pad = s (10);
    // At 720 x 400 the inner height is 380; 30 go to the button row and its gap, so the 38 high
    // line starts at y = 10 + 350 - 38 = 322. Each step is capped by what is left, so a low
    // browser gives a flat box, not a negative height.
    auto h = juce::jmax (0, browserHeight - 2 * pad);
    h -= juce::jmin (h, s (30));
    const auto hb = juce::jmin (h, s (38));
    return { pad, pad + h - hb, juce::jmax (0, browserWidth - 2 * pad), hb };
}

void BrowserHintLine::paint (juce::Graphics& g, int browserWidth, int browserHeight, const juce::String& text)
{
    const BrowserScale s (browserWidth);
    const auto u = s.u;
    const auto line = box (browserWidth, browserHeight);
    g.setColour (browserColour (paletteEntry::recessedFill));
    g.fillRoundedRectangle (line.toFloat(), 4.0f * u);

    const auto pad = s (10), inset = s (4);
    const juce::Rectangle<int> textArea (line.getX() + pad, line.getY() + inset, juce::jmax (0, line.getWidth() - 2 * pad),
                                         juce::jmax (0, line.getHeight() - 2 * inset));
    g.setColour (browserColour (paletteEntry::titleText));
    g.setFont (juce::Font (15.0f * u));
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 2, 0.0f);
}

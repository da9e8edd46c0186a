/*
 * Lays out, paints and drives a pop-up menu of one or more pages that sits above a click-catching
 * backdrop in the same parent. show() stores the pages, anchor and area, then showLevel() sizes
 * the menu for one page; a non-empty `levels` is what counts as open. Mouse and key handlers turn
 * input into a highlighted row and choice, or into a page change, or into selectItem(), which
 * closes first and then reports the id. Hit testing, painting and layout share rowHeight() and the
 * same cell arithmetic, so a change to one has to be made in the others.
 */
#include "editor/widgets/InlineMenu.h"

#include "editor/JuceCompat.h"
#include "editor/PhosphorPalette.h"
#include "editor/widgets/OverlayPanel.h"

#include <cmath>

namespace
{
constexpr int plainRowHeight = 22;
constexpr int textInset = 22; // labels start here, right of the tick column

juce::Font itemFont() { return compat::FontOptions (InlineMenu::itemFontHeight); }
juce::Font headerFont() { return compat::FontOptions (InlineMenu::headerFontHeight); }

// Page links are the ids from -100 downwards; a smaller negative such as -5 is an ordinary id that
// goes to the callback.
bool isPageLink (const InlineMenuItem& item) noexcept { return item.id <= InlineMenuItem::firstPageLinkId; }
// The inverse of InlineMenuItem::linkToPage(): id -102 gives -100 + 102 = page 2.
int linkedPage (const InlineMenuItem& item) noexcept { return InlineMenuItem::firstPageLinkId - item.id; }

void strokeTick (juce::Graphics& g, float x, float centreY)
{
    juce::Path tick;
    tick.startNewSubPath (x, centreY);
    tick.lineTo (x + 3.5f, centreY + 3.5f);
    tick.lineTo (x + 9.0f, centreY - 4.0f);
    g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

InlineMenu::InlineMenu()
{
    backdrop.onClick = [this] { dismiss(); };
    setWantsKeyboardFocus (true);
    setVisible (false);
    backdrop.setVisible (false);
}

InlineMenu::~InlineMenu()
{
    // Destruction drops the callback uncalled. The parent does not own the menu or its backdrop,
    // so both are taken off it here.
    onSelect = nullptr;
    if (auto* parent = backdrop.getParentComponent())
        parent->removeChildComponent (&backdrop);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

int InlineMenu::rowHeight (const InlineMenuItem& item) noexcept
{
    if (item.isSeparator)
        return 7;
    if (item.isHeader)
        return 18;
    return plainRowHeight;
}

// A row with inline choices can be highlighted when at least one choice has an id above 0; the
// row's own id plays no part then. A row without choices needs no particular id.
bool InlineMenu::isSelectable (const InlineMenuItem& item)
{
    if (item.isSeparator || item.isHeader || ! item.enabled)
        return false;
    return item.choices.empty() || firstSelectableChoice (item) >= 0;
}

int InlineMenu::firstSelectableChoice (const InlineMenuItem& item)
{
    for (size_t i = 0; i < item.choices.size(); ++i)
        if (item.choices[i].id > 0)
            return (int) i;
    return -1;
}

//==============================================================================================
void InlineMenu::show (juce::Component& parent, juce::Point<int> anchorPoint, juce::Rectangle<int> allowedArea,
                       std::vector<std::vector<InlineMenuItem>> newLevels, std::function<void (int)> callback)
{
    // Returning here leaves a menu that is already open untouched, callback included.
    if (newLevels.empty())
        return;

    // Remember who had the keyboard before the first of a chain of menus took it.
    if (! isOpen())
        focusBeforeShow = juce::Component::getCurrentlyFocusedComponent();

    // Everything layoutLevel() reads (pages, anchor, area) has to be stored before showLevel (0)
    // below.
    levels = std::move (newLevels);
    onSelect = std::move (callback); // a replaced menu's callback goes uncalled
    anchor = anchorPoint;
    area = allowedArea;

    // addChildComponent adds without making visible, so the menu is not drawn on the new parent
    // before it has been laid out.
    if (backdrop.getParentComponent() != &parent)
        parent.addChildComponent (backdrop);
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);

    backdrop.setBounds (area);
    backdrop.setVisible (true);
    // The order puts the menu above its backdrop; the other way round the backdrop would take the
    // presses meant for the rows.
    backdrop.toFront (false);
    toFront (true);
    showLevel (0);
    setVisible (true);
    // Comes after setVisible (true), as a component that is not showing cannot take the keyboard
    // focus.
    grabKeyboardFocus();
}

void InlineMenu::dismiss()
{
    // Read before hiding, because hiding a focused component makes it lose the focus. If the focus
    // has already moved elsewhere, it is left there.
    const bool hadFocus = hasKeyboardFocus (true);

    setVisible (false);
    backdrop.setVisible (false);
    // Clearing the pages is what makes isOpen() false, and it ends the life of every item
    // reference taken from currentLevel().
    levels.clear();
    onSelect = nullptr;
    levelIndex = 0;
    highlightedItem = -1;
    highlightedChoice = -1;

    if (hadFocus)
        restoreFocus();
    focusBeforeShow = nullptr;
}

void InlineMenu::restoreFocus()
{
    // A weak reference, so this is null when the component was deleted while the menu was open.
    // The parent gets the focus instead then, as it does when the old component is hidden.
    auto* previous = focusBeforeShow.get();

    if (previous != nullptr && previous != this && previous->isShowing())
        previous->grabKeyboardFocus();
    else if (auto* parent = getParentComponent(); parent != nullptr && parent->isShowing())
        parent->grabKeyboardFocus();
}

void InlineMenu::showLevel (int level)
{
    // An unknown page leaves the current one and its highlight as they are, so `levelIndex` stays
    // a valid index while the menu is open.
    if (level < 0 || level >= (int) levels.size())
        return;

    levelIndex = level;
    highlightedItem = -1;
    highlightedChoice = -1;

    if (onHelpText)
        onHelpText ({});

    // Pages differ in size, so the bounds are worked out afresh from the original anchor, not from
    // where the previous page ended up.
    layoutLevel();
    repaint();
}

void InlineMenu::selectItem (int id)
{
    // Copied because dismiss() clears `onSelect`. The id comes by value for a similar reason:
    // callers pass it from an item that dismiss() destroys. The focus is also back in its old
    // place by the time the callback runs, so a menu opened from there remembers the right
    // component.
    auto callback = onSelect;
    dismiss();

    if (callback)
        callback (id);
}

//==============================================================================================
int InlineMenu::rowTop (int row) const
{
    int top = firstRowY;
    const auto& items = currentLevel();
    for (int i = 0; i < row && i < (int) items.size(); ++i)
        top += rowHeight (items[(size_t) i]);
    return top;
}

// Cells sit between 2 pixel margins, and the last one takes what the division leaves over. At
// width 150 with three choices a cell is 146 / 3 = 48 wide: the cells start at 2, 50 and 98, and
// the last is 50 wide. The y is 0, for the caller to move to its row.
juce::Rectangle<int> InlineMenu::choiceCell (int choice, int choiceCount) const
{
    const int width = getWidth();
    const int cellWidth = (width - 4) / juce::jmax (choiceCount, 1);
    const int x = choice * cellWidth + 2;
    const int w = choice == choiceCount - 1 ? width - x - 2 : cellWidth;
    return { x, 0, w, plainRowHeight };
}

int InlineMenu::itemAtY (juce::Point<int> point) const
{
    // Also covers a closed menu, for which currentLevel() would index an empty vector.
    if (levels.empty() || point.x < 0 || point.y < 0 || point.x >= getWidth() || point.y >= getHeight())
        return -1;

    int top = firstRowY;
    const auto& items = currentLevel();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const int height = rowHeight (items[i]);

        if (point.y >= top && point.y < top + height)
        {
            if (! isSelectable (items[i]))
                return -1;
            // The pointer can be over a selectable row but on a blank choice or the side margin;
            // that counts as no row, so callers get a usable choice along with the row.
            if (! items[i].choices.empty() && choiceAtX (items[i], point.x) < 0)
                return -1;
            return (int) i;
        }

        top += height;
    }

    return -1;
}

int InlineMenu::choiceAtX (const InlineMenuItem& item, int x) const
{
    const int count = (int) item.choices.size();
    const int width = getWidth();

    // Matches the 2 pixel margins of choiceCell(), and keeps a count of 0 away from the division
    // below.
    if (count <= 0 || x <= 1 || x >= width - 2)
        return -1;

    const int cellWidth = (width - 4) / count;
    int index = cellWidth >= 2 ? (x - 2) / juce::jmax (cellWidth, 1) : x - 2;
    // Pixels left over by the division belong to the last cell: at width 150 with three choices, x
    // 147 gives 145 / 48 = 3, which becomes 2.
    index = juce::jmin (index, count - 1);

    // In a header the choices are column captions, so their index is returned whatever their id.
    if (item.isHeader || item.choices[(size_t) index].id > 0)
        return index;
    return -1;
}

//==============================================================================================
void InlineMenu::setHighlight (int item, int choice)
{
    highlightedItem = item;
    highlightedChoice = choice;
    postHelpText();
    repaint();
}

// Steps by 1 or -1 to the next selectable row, passing over separators, headers and greyed rows.
// It does not wrap: at either end the highlight stays and the result is false. With nothing
// highlighted (-1), a step of 1 starts at row 0 and a step of -1 does nothing.
bool InlineMenu::moveHighlight (int step)
{
    if (levels.empty() || highlightedItem + step < 0)
        return false;

    const auto& items = currentLevel();

    for (int i = highlightedItem + step; i >= 0 && i < (int) items.size(); i += step)
    {
        const auto& item = items[(size_t) i];
        if (! isSelectable (item))
            continue;

        int choice = -1;
        if (! item.choices.empty())
        {
            const bool keep = i == highlightedItem && highlightedChoice >= 0
                              && highlightedChoice < (int) item.choices.size()
                              && item.choices[(size_t) highlightedChoice].id > 0;
            choice = keep ? highlightedChoice : firstSelectableChoice (item);
        }

        setHighlight (i, choice);
        return true;
    }

    return false;
}

// Needs a valid `highlightedItem`, which keyPressed() checks. Choices with an id of 0 or below are
// skipped, and there is no wrapping; false means the highlight did not move.
bool InlineMenu::moveChoice (int step)
{
    const auto& choices = currentLevel()[(size_t) highlightedItem].choices;

    for (int c = highlightedChoice + step; c >= 0 && c < (int) choices.size(); c += step)
    {
        if (choices[(size_t) c].id > 0)
        {
            setHighlight (highlightedItem, c);
            return true;
        }
    }

    return false;
}

// Goes to page 0 from whatever page is showing, not to the page visited before. False on page 0
// lets the Left key go unconsumed.
bool InlineMenu::goBackToFirstLevel()
{
    if (levelIndex == 0)
        return false;

    showLevel (0);
    return true;
}

// A row with choices reports the help of the highlighted choice, not its own. With nothing
// highlighted an empty text is sent, which clears the previous help.
void InlineMenu::postHelpText()
{
    if (! onHelpText)
        return;

    juce::String text;

    if (! levels.empty() && highlightedItem >= 0 && highlightedItem < (int) currentLevel().size())
    {
        const auto& item = currentLevel()[(size_t) highlightedItem];

        if (item.choices.empty())
            text = item.helpText;
        else if (highlightedChoice >= 0 && highlightedChoice < (int) item.choices.size())
            text = item.choices[(size_t) highlightedChoice].helpText;
    }

    onHelpText (text);
}

// Needs a valid highlighted row. It makes up a selection point where a click on the entry's label
// could have landed, in the parent's coordinates, so getLastSelectionPoint() is usable after a key
// press too.
bool InlineMenu::chooseWithKeyboard()
{
    const auto& item = currentLevel()[(size_t) highlightedItem];
    const int centreY = rowTop (highlightedItem) + rowHeight (item) / 2;

    if (item.choices.empty())
    {
        // Set before selectItem(), since the callback runs inside that call and may ask for the
        // point.
        lastSelectionPoint = getParentComponent() != nullptr
                                 ? getParentComponent()->getLocalPoint (this, juce::Point<int> (textInset, centreY))
                                 : juce::Point<int> (textInset, centreY);
        selectItem (item.id);
        return true;
    }

    if (highlightedChoice < 0 || highlightedChoice >= (int) item.choices.size())
        return false;

    const int count = (int) item.choices.size();
    // 24 is the 2 pixel margin plus the text inset of 22. At width 150 with three choices, choice
    // 1 gives 48 + 24 = 72, the left edge of its label.
    const juce::Point<int> point (highlightedChoice * ((getWidth() - 4) / count) + 24, centreY);
    lastSelectionPoint = getParentComponent() != nullptr ? getParentComponent()->getLocalPoint (this, point) : point;
    selectItem (item.choices[(size_t) highlightedChoice].id);
    return true;
}

bool InlineMenu::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();

    if (code == juce::KeyPress::escapeKey)
    {
        // With a modifier held, Escape is left for other key handlers and the menu stays open.
        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return false;
        dismiss();
        return true;
    }

    if (levels.empty())
        return false;

    // The four moves are consumed even when nothing could be highlighted.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveHighlight (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    if (code == juce::KeyPress::homeKey)
    {
        // Starting from -1 makes the search begin at row 0.
        highlightedItem = -1;
        moveHighlight (1);
        return true;
    }
    if (code == juce::KeyPress::endKey)
    {
        const int previousItem = highlightedItem;
        // One past the last row, so the search begins at the last one. This is not a valid row,
        // hence the old value is put back when nothing is found.
        highlightedItem = (int) currentLevel().size();
        if (! moveHighlight (-1))
            highlightedItem = previousItem;
        return true;
    }

    const bool hasRow = highlightedItem >= 0 && highlightedItem < (int) currentLevel().size();
    const bool rowHasChoices = hasRow && ! currentLevel()[(size_t) highlightedItem].choices.empty();

    // At the last pickable choice this returns false, so the key is passed on.
    if (code == juce::KeyPress::rightKey && rowHasChoices)
        return moveChoice (1);

    if (code == juce::KeyPress::leftKey)
    {
        // Left first moves through the choices of the row; once there is none further left, it
        // leads back to page 0.
        if (rowHasChoices && highlightedChoice >= 0 && moveChoice (-1))
            return true;
        return goBackToFirstLevel();
    }

    if (! hasRow)
        return false;

    const auto& item = currentLevel()[(size_t) highlightedItem];

    // Right opens a linked page but does not pick an ordinary item; that takes Return.
    if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::rightKey) && item.choices.empty()
        && isPageLink (item))
    {
        showLevel (linkedPage (item));
        return true;
    }

    if (code == juce::KeyPress::returnKey)
        return chooseWithKeyboard();

    return false;
}

//==============================================================================================
void InlineMenu::mouseMove (const juce::MouseEvent& event)
{
    const int item = itemAtY (event.getPosition());
    int choice = -1;

    if (item >= 0 && ! currentLevel()[(size_t) item].choices.empty())
        choice = choiceAtX (currentLevel()[(size_t) item], event.x);

    // Moves within the same entry are ignored, which spares a repaint and a repeated help text for
    // each of them.
    if (item != highlightedItem || choice != highlightedChoice)
        setHighlight (item, choice);
}

void InlineMenu::mouseExit (const juce::MouseEvent&)
{
    if (highlightedItem < 0)
        return;

    highlightedItem = -1;
    highlightedChoice = -1;
    if (onHelpText)
        onHelpText ({});
    repaint();
}

void InlineMenu::mouseUp (const juce::MouseEvent& event)
{
    const int row = itemAtY (event.getPosition());
    if (row < 0)
        return;

    const auto& item = currentLevel()[(size_t) row];
    // Worked out while the menu still has the page that was clicked: showing another page may move
    // it, and with it the result of the conversion.
    const auto clickInParent = getParentComponent() != nullptr
                                   ? getParentComponent()->getLocalPoint (this, event.getPosition())
                                   : event.getPosition();

    if (item.choices.empty())
    {
        // A link changes the page and keeps the menu open, without touching the callback or the
        // last selection point.
        if (isPageLink (item))
        {
            showLevel (linkedPage (item));
            return;
        }

        lastSelectionPoint = clickInParent;
        selectItem (item.id);
        return;
    }

    const int choice = choiceAtX (item, event.x);
    if (choice < 0)
        return;

    lastSelectionPoint = clickInParent;
    selectItem (item.choices[(size_t) choice].id);
}

//==============================================================================================
void InlineMenu::layoutLevel()
{
    const auto& items = currentLevel();
    // 4 pixels above the first row (firstRowY) and 4 below the last.
    int height = 8;
    int width = minimumWidth;

    for (const auto& item : items)
    {
        height += rowHeight (item);

        if (item.isSeparator)
            continue;

        const auto font = item.isHeader ? headerFont() : itemFont();

        if (item.choices.empty())
        {
            // 38 is the 22 of the text inset plus 16 on the right, where the page arrow goes.
            // paintRow() takes off the same 38, so a label fits unless the width is capped below.
            width = juce::jmax (width, (int) std::ceil (compat::getStringWidthFloat (font, item.text)) + 38);
            continue;
        }

        int widestChoice = 0;
        for (const auto& choice : item.choices)
            widestChoice = juce::jmax (widestChoice, (int) std::ceil (compat::getStringWidthFloat (font, choice.text)) + 30);
        // All cells are as wide as the widest choice needs; the 4 is for the side margins. A
        // widest text of 40 pixels in three choices gives (40 + 30) * 3 + 4 = 214.
        width = juce::jmax (width, widestChoice * (int) item.choices.size() + 4);
    }

    // The upper limits win over minimumWidth, so in a narrow area the menu can be under 150 wide
    // and its labels are cut short.
    width = juce::jmin (width, maximumWidth, area.getWidth() - 8);

    int x = anchor.x;
    // Shifts left until the right edge is 4 pixels inside: with the area ending at 800, a 150 wide
    // menu anchored at 700 moves to 646.
    if (anchor.x + width > area.getRight() - 4)
        x = area.getRight() - 4 - width;

    int y = anchor.y;
    // For an area from 0 to 300, a menu 96 high anchored at 250 would end at 346, past 296, so it
    // opens upwards at 154. One 200 high anchored at 150 would start at -50 that way, so it is
    // placed at 96 instead.
    if (anchor.y + height > area.getBottom() - 4)
    {
        y = anchor.y - height; // open upwards

        if (y < area.getY() + 4)
        {
            // Fits neither below nor above: bottom-aligned, beside the anchor.
            y = area.getBottom() - height - 4;
            if (anchor.x + 4 + width <= area.getRight() - 4)
                x = anchor.x + 4;
            else if (anchor.x - width - 4 >= area.getX() + 4)
                x = anchor.x - width - 4;
        }
    }

    // Applied last so that the left and top edges win: a menu taller than the area keeps its first
    // rows in view.
    x = juce::jmax (x, area.getX() + 4);
    y = juce::jmax (y, area.getY() + 4);
    setBounds (x, y, width, height);
}

void InlineMenu::paint (juce::Graphics& g)
{
    // Goes ahead of the row painting, which reads getCurrentPalette().
    activateThemeScopeFor (this);

    if (levels.empty())
        return;

    paintOverlayPanel (g, getWidth(), getHeight());

    int top = firstRowY;
    const auto& items = currentLevel();

    for (size_t i = 0; i < items.size(); ++i)
    {
        paintRow (g, items[i], (int) i, top);
        top += rowHeight (items[i]);
    }
}

void InlineMenu::paintRow (juce::Graphics& g, const InlineMenuItem& item, int row, int top)
{
    const auto& palette = getCurrentPalette();
    const int width = getWidth();

    if (item.isSeparator)
    {
        g.setColour (palette[paletteEntry::softOutline]);
        // The middle pixel of the 7 pixel row: 3 above, 3 below.
        g.fillRect (10, top + 3, width - 20, 1);
        return;
    }

    if (item.isHeader)
    {
        g.setColour (palette[paletteEntry::dimText]);
        g.setFont (headerFont());

        if (item.choices.empty())
        {
            g.drawText (item.text, textInset, top, width - 38, 18, juce::Justification::centredLeft, true);
            return;
        }

        const int count = (int) item.choices.size();
        for (int c = 0; c < count; ++c)
        {
            // Uses the cells of the choice rows, so captions stand above the columns of rows that
            // have the same number of choices.
            const auto cell = choiceCell (c, count);
            g.drawText (item.choices[(size_t) c].text, cell.getX() + textInset, top, cell.getWidth() - 24, 18,
                        juce::Justification::centredLeft, true);
        }
        return;
    }

    if (! item.choices.empty())
    {
        paintChoices (g, item, row, top);
        return;
    }

    const float centreY = (float) top + 11.0f;

    if (row == highlightedItem)
    {
        g.setColour (palette[paletteEntry::menuHighlight]);
        g.fillRect (2, top, width - 4, plainRowHeight);
    }

    g.setColour (palette[item.enabled ? paletteEntry::text : paletteEntry::disabledText]);
    g.setFont (itemFont());
    g.drawText (item.text, textInset, top, width - 38, plainRowHeight, juce::Justification::centredLeft, true);

    if (item.ticked)
    {
        g.setColour (palette[paletteEntry::accent]);
        strokeTick (g, 7.0f, centreY);
    }

    // Marks links to later pages; a link from page 1 back to page 0 works the same but has no
    // arrow.
    if (isPageLink (item) && linkedPage (item) > levelIndex)
    {
        const auto right = (float) width;
        juce::Path arrow;
        arrow.startNewSubPath (right - 13.5f, centreY - 4.0f);
        arrow.lineTo (right - 9.0f, centreY);
        arrow.lineTo (right - 13.5f, centreY + 4.0f);
        g.setColour (palette[paletteEntry::dimText]);
        g.strokePath (arrow, juce::PathStrokeType (1.5f));
    }
}

void InlineMenu::paintChoices (juce::Graphics& g, const InlineMenuItem& item, int row, int top)
{
    const auto& palette = getCurrentPalette();
    const int count = (int) item.choices.size();
    const float centreY = (float) top + 11.0f;

    g.setFont (itemFont());

    for (int c = 0; c < count; ++c)
    {
        const auto& choice = item.choices[(size_t) c];
        // The cell stays blank but keeps its place, so the remaining choices stay in their
        // columns.
        if (choice.id <= 0)
            continue;

        const auto cell = choiceCell (c, count).withY (top);

        if (row == highlightedItem && c == highlightedChoice)
        {
            g.setColour (palette[paletteEntry::menuHighlight]);
            g.fillRect (cell);
        }

        g.setColour (palette[item.enabled ? paletteEntry::text : paletteEntry::disabledText]);
        g.drawText (choice.text, cell.getX() + textInset, top, cell.getWidth() - 24, plainRowHeight,
                    juce::Justification::centredLeft, true);

        if (choice.ticked)
        {
            g.setColour (palette[paletteEntry::accent]);
            // The first cell starts at 2, which puts its tick at 7, in line with the ticks of
            // plain rows.
            strokeTick (g, (float) cell.getX() + 5.0f, centreY);
        }
    }
}

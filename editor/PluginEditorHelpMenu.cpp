// The help menu, the user guides, the overlays it opens and the editor's in-window menu
// service.
#include "editor/HelpMenu.h"
#include "editor/PluginEditor.h"
#include "platform/UserFolders.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace
{
constexpr int statusMs = 4000;
} // namespace

//==================================================================================================
void PluginEditor::showInlineMenuPages (juce::Component* anchor, juce::Point<int> anchorPoint,
                                        std::vector<std::vector<InlineMenuItem>> pages, std::function<void (int)> onSelect)
{
    const float s = scale > 0.0f ? scale : 1.0f;

    if (anchor != nullptr && anchor != this)
        anchorPoint = getLocalPoint (anchor, anchorPoint);

    const juce::Point<int> designPoint (juce::roundToInt ((float) anchorPoint.x / s), juce::roundToInt ((float) anchorPoint.y / s));
    const auto transform = juce::AffineTransform::scale (s);
    menu.setTransform (transform);
    menu.getBackdrop().setTransform (transform);

    // The menu never covers the help line, so its item help stays readable there.
    const int top = contentHeightAboveStrip();
    menu.show (*this, { designPoint.x, juce::jmin (top, designPoint.y) }, { 0, 0, designWidth, top }, std::move (pages),
               std::move (onSelect));
}

void PluginEditor::showInlineMenu (juce::Component* anchor, juce::Point<int> anchorPoint, std::vector<InlineMenuItem> items,
                                   std::function<void (int)> onSelect)
{
    std::vector<std::vector<InlineMenuItem>> pages;
    pages.push_back (std::move (items));
    showInlineMenuPages (anchor, anchorPoint, std::move (pages), std::move (onSelect));
}

void PluginEditor::showInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items, std::function<void (int)> onResult)
{
    showInlineMenu (this, position, std::move (items), std::move (onResult));
}

void PluginEditor::showHelpPages()
{
    const auto& button = header.getMenuButton();
    juce::Component::SafePointer<PluginEditor> self (this);

    showInlineMenuPages (&header, { button.getX(), button.getBottom() },
                         helpmenu::buildPages (tooltipsOn.load() != 0, wheelOn.load() != 0), [self] (int id) {
                             if (auto* editor = self.getComponent())
                                 editor->runHelpItem (id);
                         });
}

//==================================================================================================
void PluginEditor::runHelpItem (int id)
{
    if (const int guide = helpmenu::userGuideIndex (id); guide >= 0)
    {
        openUserGuide (juce::File (userGuidePaths[(size_t) guide]));
        return;
    }

    switch (id)
    {
        case helpmenu::about: showVersionWindow(); break;
        case helpmenu::quickGuides: helpmenu::openQuickGuide(); break;
        case helpmenu::openPresetFolder: helpmenu::showPresetFolder(); break;
        case helpmenu::setDefaultSize:
            if (! setDefaultSize())
                showStatus (helpmenu::defaultSizeFailedText, statusMs);
            break;
        case helpmenu::tooltips: toggleTooltips(); break;
        case helpmenu::modKeys: showModKeys(); break;
        case helpmenu::mouseWheel: helpmenu::flipGlobalSwitch (wheelOn, ids::wheelOn); break;
        default: break;
    }
}

void PluginEditor::findUserGuides()
{
    const auto guides = helpmenu::findUserGuideFiles (platform::documentsFolder());
    for (size_t i = 0; i < guides.size(); ++i)
        userGuidePaths[i] = guides[i] == juce::File() ? juce::String() : guides[i].getFullPathName();
}

void PluginEditor::openUserGuide (const juce::File& guide)
{
    if (! helpmenu::openUserGuide (guide))
        showStatus (helpmenu::missingGuideText, statusMs);
}

//==================================================================================================
void PluginEditor::showModKeys()
{
    captureOverlayBackdrop();
    setOverlayMode (false);
    gestureCard.show();
    repaint();
}

void PluginEditor::showVersionWindow()
{
    captureOverlayBackdrop();
    setOverlayMode (false);
    versionWindow.openFlag = 1;
    versionWindow.setVisible (true);
    versionWindow.toFront (true);
    repaint();
}

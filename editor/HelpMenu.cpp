#include "editor/HelpMenu.h"

#include "editor/HelpTexts.h"
#include "editor/MakerWebsite.h"
#include "platform/DesktopOpener.h"
#include "presets/PresetBank.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace helpmenu
{
namespace
{
// The items' entries in the editor's help-text table, in the order of both pages.
enum MenuHelp
{
    aboutHelp,
    manualsHelp,
    modKeysHelp,
    tooltipsHelp,
    wheelHelp,
    presetFolderHelp,
    defaultSizeHelp,
    backHelp,
    quickGuidesHelp,
    englishScreenHelp,
    englishPrintHelp,
    germanScreenHelp,
    germanPrintHelp,
    japaneseScreenHelp,
    japanesePrintHelp
};

InlineMenuItem item (int id, const juce::String& text, MenuHelp help, bool ticked = false)
{
    return { id, text, true, ticked, helpTexts::helpMenu()[(int) help] };
}

const juce::String backText { juce::CharPointer_UTF8 ("\xe2\x80\xb9  Back") };
} // namespace

std::vector<std::vector<InlineMenuItem>> buildPages (bool tooltipsOn, bool wheelOn)
{
    std::vector<std::vector<InlineMenuItem>> pages (2);

    auto& first = pages[0];
    first.push_back (item (about, "About", aboutHelp));
    first.push_back (item (InlineMenuItem::linkToPage (1), "Manuals", manualsHelp));
    first.push_back (item (modKeys, "Mod Keys", modKeysHelp));
    first.push_back (InlineMenuItem::separator());
    first.push_back (item (tooltips, tooltipsOn ? "Tooltip is ON" : "Tooltip is OFF", tooltipsHelp, tooltipsOn));
    first.push_back (item (mouseWheel, wheelOn ? "Mouse Wheel is ON" : "Mouse Wheel is OFF", wheelHelp, wheelOn));
    first.push_back (item (openPresetFolder, "Open Preset Folder", presetFolderHelp));
    first.push_back (item (setDefaultSize, "Set Default Size", defaultSizeHelp));

    auto& manuals = pages[1];
    manuals.push_back (item (InlineMenuItem::linkToPage (0), backText, backHelp));
    manuals.push_back (InlineMenuItem::header ("Manuals"));
    manuals.push_back (item (quickGuides, "Quick Guides", quickGuidesHelp));
    manuals.push_back (InlineMenuItem::separator());
    manuals.push_back (item (englishScreenGuide, "EN - Dark", englishScreenHelp));
    manuals.push_back (item (englishPrintGuide, "EN - Print", englishPrintHelp));
    manuals.push_back (item (germanScreenGuide, "DE - Dark", germanScreenHelp));
    manuals.push_back (item (germanPrintGuide, "DE - Print", germanPrintHelp));
    manuals.push_back (item (japaneseScreenGuide, "JA - Dark", japaneseScreenHelp));
    manuals.push_back (item (japanesePrintGuide, "JA - Print", japanesePrintHelp));

    return pages;
}

std::array<juce::File, 6> findUserGuideFiles (const juce::File& documentsFolder)
{
    std::array<juce::File, 6> guides;
    if (documentsFolder == juce::File())
        return guides;

    const auto base = ids::manufacturerName + "/" + ids::productName + "/User Guides/" + ids::productName + " User Guide-";
    const char* suffixes[] { "EN_D.pdf", "DE_D.pdf", "JA_D.pdf", "EN.pdf", "DE.pdf", "JA.pdf" };

    for (size_t i = 0; i < guides.size(); ++i)
        guides[i] = documentsFolder.getChildFile (base + suffixes[i]);
    return guides;
}

int userGuideIndex (int itemId) noexcept
{
    switch (itemId)
    {
        case englishScreenGuide: return 0;
        case germanScreenGuide: return 1;
        case japaneseScreenGuide: return 2;
        case englishPrintGuide: return 3;
        case germanPrintGuide: return 4;
        case japanesePrintGuide: return 5;
        default: return -1;
    }
}
bool openUserGuide (const juce::File& guide)
{
    if (guide == juce::File() || ! guide.existsAsFile())
        return false;

    platform::openInDesktop (guide); // a failing desktop call shows nothing, as with any viewer
    return true;
}

void openQuickGuide()
{
    platform::openWebPage (getQuickGuidePage (getMakerWebsite()));
}

void showPresetFolder()
{
    const auto root = getPresetRoot();
    if (root.isNotEmpty() && juce::File::isAbsolutePath (root) && juce::File (root).exists())
        platform::openInDesktop (juce::File (root));
}

bool flipGlobalSwitch (std::atomic<int>& uiSwitch, const juce::String& key)
{
    const bool on = uiSwitch.fetch_xor (1) == 0;
    storeGlobalUiSwitch (uiSwitch, key, on);
    return on;
}
} // namespace helpmenu

ModKeysCardContent buildModKeysCardRows()
{
    ModKeysCardRow knobs;
    knobs.action = "Knobs, TRIM and brightness";
    knobs.gestures.emplace_back (ModKeysGesture::commandBit, ModKeysGesture::drag, "", "Fine adjust");
    knobs.gestures.emplace_back (0, ModKeysGesture::rightClick, "and drag", "Fine adjust");
    knobs.gestures.emplace_back (0, ModKeysGesture::doubleClick, "", "Back to the default");
    knobs.gestures.emplace_back (0, ModKeysGesture::click, "on a value", "Type it");

    ModKeysCardContent content;
    content.rows.push_back (std::move (knobs));
    return content;
}

#include "editor/HelpMenu.h"

#include "editor/MakerWebsite.h"
#include "platform/DesktopOpener.h"
#include "presets/PresetBank.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace helpmenu
{
namespace
{
InlineMenuItem item (int id, const juce::String& text, const juce::String& help, bool ticked = false)
{
    return { id, text, true, ticked, help };
}

const juce::String backText { juce::CharPointer_UTF8 ("\xe2\x80\xb9  Back") };
} // namespace

std::vector<std::vector<InlineMenuItem>> buildPages (bool tooltipsOn, bool wheelOn)
{
    std::vector<std::vector<InlineMenuItem>> pages (2);

    auto& first = pages[0];
    first.push_back (item (about, "About", "Shows the version of V19 Zelna."));
    first.push_back (item (InlineMenuItem::linkToPage (1), "Manuals", "Lists the one-page summary and the user guides."));
    first.push_back (item (modKeys, "Mod Keys", "Shows the key and click moves for the controls."));
    first.push_back (InlineMenuItem::separator());
    first.push_back (item (tooltips, tooltipsOn ? "Tooltip is ON" : "Tooltip is OFF",
                           "Shows a help line for the part under the mouse.", tooltipsOn));
    first.push_back (item (mouseWheel, wheelOn ? "Mouse Wheel is ON" : "Mouse Wheel is OFF",
                           "Lets the mouse wheel turn the knobs and faders.", wheelOn));
    first.push_back (item (openPresetFolder, "Open Preset Folder", "Shows your saved files in the file browser."));
    first.push_back (item (setDefaultSize, "Set Default Size", "New instances open at this size."));

    auto& manuals = pages[1];
    manuals.push_back (item (InlineMenuItem::linkToPage (0), backText, "Shows the first page again."));
    manuals.push_back (InlineMenuItem::header ("Manuals"));
    manuals.push_back (item (quickGuides, "Quick Guides", "Opens a one-page summary in your web browser."));
    manuals.push_back (InlineMenuItem::separator());
    manuals.push_back (item (englishScreenGuide, "EN - Dark", "Opens the English user guide, for the screen."));
    manuals.push_back (item (englishPrintGuide, "EN - Print", "Opens the English user guide, for paper."));
    manuals.push_back (item (germanScreenGuide, "DE - Dark", "Opens the German user guide, for the screen."));
    manuals.push_back (item (germanPrintGuide, "DE - Print", "Opens the German user guide, for paper."));
    manuals.push_back (item (japaneseScreenGuide, "JA - Dark", "Opens the Japanese user guide, for the screen."));
    manuals.push_back (item (japanesePrintGuide, "JA - Print", "Opens the Japanese user guide, for paper."));

    return pages;
}

juce::StringArray helpTexts()
{
    juce::StringArray texts;
    for (const auto& page : buildPages (true, true))
        for (const auto& entry : page)
            if (entry.helpText.isNotEmpty())
                texts.add (entry.helpText);
    return texts;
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

    platform::openInDesktop (guide);  // a failing desktop call shows nothing, as with any viewer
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

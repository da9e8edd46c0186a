#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/PhosphorLookAndFeel.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/V19FontLookAndFeel.h"
#include "editor/widgets/HeaderBar.h"
#include "editor/widgets/InlineMenu.h"
#include "editor/widgets/InlineMenuHost.h"
#include "editor/widgets/ModKeysCard.h"
#include "editor/widgets/VersionWindowGui.h"
#include "processor/ParameterValues.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <functional>
#include <memory>

class QMBankBar;
class QMBankBrowser;

// The editor window of one processor instance, and the only part of the user interface that
// talks to the processor: widgets get std::function feeds from here and never hold the
// processor. It owns the theme, the look-and-feels and every child, builds them in a fixed
// order, and keeps itself in step with the processor by polling (timers below); the
// processor never calls it. Message thread only.
//
// Widgets still to come have their place marked in the member list and in the constructor,
// in the order in which they are built.
class PluginEditor : public juce::AudioProcessorEditor,
                     public InlineMenuHost,
                     private juce::MultiTimer,
                     private juce::ComponentListener
{
public:
    // Milliseconds on a wrapping 32-bit counter; tests pass their own.
    using Clock = std::function<juce::uint32()>;

    explicit PluginEditor (PluginProcessor&, Clock clock = juce::Time::getMillisecondCounter);
    ~PluginEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Timer ids and periods.
    static constexpr int overlayTimerId = 0;  // overlay fallback, 100 ms
    static constexpr int statusTimerId = 2;   // state-change sync and status expiry, 100 ms
    static constexpr int hostTimerId = 3;     // display, width commit and host notification, 500 ms
    static constexpr int bypassTimerId = 4;   // repaint when bypass changes, 50 ms

    static constexpr int designWidth = 780;   // the design canvas; every child is laid out on it
    static constexpr int pendingMessageMs = 8000;
    static constexpr double staleAudioMs = 250.0;  // readouts this old count as silence

    // Timer ticks; public so that tests can run them directly.
    void timerCallback (int timerID) override;

    //==============================================================================================
    // Status texts in the help line; a status holds back hover help until its deadline.
    void showStatus (const juce::String& text, int durationMs);
    bool isTransientMessageActive() const;
    juce::String getStatusText() const { return statusLine.getText(); }

    //==============================================================================================
    // The preset browser and the preset bar (PluginEditorBrowser.cpp).
    QMBankBrowser* getBrowser() noexcept { return browser.get(); }
    QMBankBar* getBankBar() noexcept { return bankBar.get(); }
    // The browser's onPresetLoaded feed: the bar's name, the A/B reference, the mark cleared.
    void onBrowserPresetLoaded (const juce::String& name);
    // The browser's fitsStatusLine feed: whether `text` fits the status line.
    bool statusTextFits (const juce::String& text) const;
    // The A/B reference from the live parameters, and the preset bar's modified mark against it.
    void captureAbValues();
    void syncAbState();
    // The active slot over the other, with the preset bar's name and the reference.
    void copyAbSlot();

    static constexpr int stateWidthWindowMs = 2000; // a restored width counts this long after opening
    static constexpr int minimumStateWidth = 410;

    //==============================================================================================
    // Theme. applyTheme recomputes this editor's palette and makes it the current one.
    PhosphorTheme& getTheme() noexcept { return theme; }
    const PhosphorPalette& getPalette() const noexcept { return palette; }
    void applyTheme();
    void activatePalette();  // copies this editor's palette into the current palette

    //==============================================================================================
    // What the editor does when a widget's feed calls it. The widgets join these in the
    // constructor; each is also callable on its own (tests do).

    // The header's brightness slider and the utility row's theme switch.
    void onBrightnessChanged (float offset);
    void onThemeChosen (PhosphorThemeType type);

    // Input meter: levels (-140 when bypassed or stale) and peak holds, dB.
    struct InputMeterReading
    {
        float levelLeftDb = -140.0f, levelRightDb = -140.0f;
        float peakLeftDb = -140.0f, peakRightDb = -140.0f;
    };
    InputMeterReading pollInputMeter() const;
    void onInputPeakReset (bool right);

    // Gain-reduction strip: the fast peak is always taken; a stale reading gives (0, 0).
    PluginProcessor::GRStripSample pollGrSample();
    void onGrRangeChanged (int rangeDb);

    // Loudness panel: a reset target (MeterResetTarget values 0..8; others do nothing), the
    // Match commit into TRIM and the 5.1 reference switch.
    void onLoudnessReset (int target);
    void onCommitMatch();
    void onReferenceToggled (bool on);

    // Utility row: Key Link on or off.
    void onKeyLinkClicked();

    bool isMatchOn() const;
    bool isBypassed() const;        // the cached bypass value is above 0.5
    bool isAudioFresh() const;      // the last audio block is less than 250 ms old

    //==============================================================================================
    // A/B switching (PluginEditorAB.cpp): reports in the help line for 4 s.
    void switchAbSlot (int target);
    const ParameterValues& getAbValues() const noexcept { return abValues; }

    //==============================================================================================
    // The help menu, the user guides, the overlays it opens and the in-window menu service
    // (PluginEditorHelp.cpp). Anchor points are in the anchor's coordinates; the menu is laid
    // out in design units above the help line.
    void showHelpPages();
    void runHelpItem (int id);
    void findUserGuides();
    void openUserGuide (const juce::File& guide);  // a missing guide gives a status text
    void toggleTooltips();
    void showModKeys();
    void showVersionWindow();
    void showInlineMenuPages (juce::Component* anchor, juce::Point<int> anchorPoint,
                              std::vector<std::vector<InlineMenuItem>> pages, std::function<void (int)> onSelect);
    void showInlineMenu (juce::Component* anchor, juce::Point<int> anchorPoint, std::vector<InlineMenuItem> items,
                         std::function<void (int)> onSelect);
    // InlineMenuHost: `position` in this editor's coordinates.
    void showInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                         std::function<void (int)> onResult) override;
    int contentHeightAboveStrip() const;  // the help line's top in design units, 1..643

    HeaderBar& getHeader() noexcept { return header; }
    InlineMenu& getMenu() noexcept { return menu; }
    VersionWindowGui& getVersionWindow() noexcept { return versionWindow; }
    ModKeysCard& getGestureCard() noexcept { return gestureCard; }
    const std::array<juce::String, 6>& getUserGuidePaths() const noexcept { return userGuidePaths; }

private:
    juce::String presetBarName() const;
    void openOverlay();
    void showMenuHelp (const juce::String& text);  // the menu's hover help

    void componentVisibilityChanged (juce::Component&) override;

    // The preset browser and bar (PluginEditorBrowser.cpp): building them with their feeds, the
    // modified mark, and timer 2's step when the processor's state changed.
    void createBrowserAndBankBar();
    void updateModifiedMark();
    void syncWithProcessorState();
    void applyStateWidth();

    void registerPaletteScope();
    void markStateChanged() { processor.stateDirty = true; }
    void seedAbValues();
    void expireStatus();
    void repaintOnBypassChange();
    void commitWidthAndNotifyHost();
    void toggleDumpInfoParameter();

    //==============================================================================================
    // Members in construction order; destruction runs the other way, so every widget dies
    // before the theme and look-and-feels it paints with.

    bool freshState;                                      // the state carries no editor values yet
    std::shared_ptr<V19FontLookAndFeel> fontLookAndFeel;  // keeps the process-wide font look-and-feel alive
    PluginProcessor& processor;
    Clock now;
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel;

    // prefs: std::unique_ptr<juce::PropertiesFile> (EditorPrefs::open), the editor preferences.

    // tabChain: ValueLabelTabChain, the Tab order of the value labels.

    HeaderBar header;

    // metering: MeteringRegion (InputMeter, GRStrip, LoudnessPanel on the theme).

    // controls: ControlsRow (theme, processor.parameters).

    // utilityRow: UtilityRow (theme, processor.parameters, onThemeChosen feed).

    // helpStrip: TooltipStrip (theme). Until it exists, statusLine shows the status texts.
    juce::Label statusLine;

    VersionWindowGui versionWindow;

    ModKeysCard gestureCard;  // with its backdrop

    std::unique_ptr<QMBankBrowser> browser;

    std::unique_ptr<QMBankBar> bankBar; // refers to the browser: destroyed first

    InlineMenu menu;  // with its backdrop

    float scale = 1.0f;                // window width / 780
    PhosphorPalette palette;           // this editor's palette; activated before palette painters paint
    ParameterValues abValues;          // the A/B or loaded-preset reference of the modified mark
    juce::uint32 statusDeadlineMs = 0; // 0 = no status text holds the help line
    bool statusActive = false;
    int stateCounter = 0;              // the processor's baselineGeneration when last seen
    bool notBypassed = true;

    // barHoverHelp: PluginEditor::BarHoverHelp, the preset bar's mouse listener.

    // hiddenForOverlay: std::vector<juce::WeakReference<juce::Component>>.

    // trimSliderAttachment: the loudness panel's TRIM slider on "qm_v19_trim_s".

    // Null when the parameter is missing: the attachment then stays inert.
    std::unique_ptr<juce::ParameterAttachment> matchAttachment;
    std::unique_ptr<juce::ParameterAttachment> trimAttachment;

    // menuWasVisible, lastStripClickMs, overStrip: help-strip and menu upkeep.

    juce::Rectangle<int> sizeMemo;     // the size the editor gave itself
    juce::uint32 openedAtMs = 0;

    // displayAreaMemo, the parent-size tracking fields, sizeSettleTicks,
    // hostNudgeDone: window size and display scale.

    int committedWidth = 0;            // the width last reported to the host
    int lastWidth = 0;                 // the width at the previous 500 ms tick

    // overlayBackdrop: juce::Image, the blurred snapshot behind overlays.

    // prevMatchOn, commitAvailable: loudness panel upkeep.

    std::array<juce::String, 6> userGuidePaths;  // screen EN, DE, JA, print EN, DE, JA

    int designHeight = 643;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

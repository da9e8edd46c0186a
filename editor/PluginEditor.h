#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/HeaderBar.h"
#include "editor/HoverHelp.h"
#include "editor/MeteringFeeds.h"
#include "editor/PhosphorLookAndFeel.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/TooltipStrip.h"
#include "editor/UtilityRow.h"
#include "editor/V19FontLookAndFeel.h"
#include "editor/ValueLabelTabChain.h"
#include "editor/WindowSizing.h"
#include "editor/widgets/ControlsRow.h"
#include "editor/widgets/MeteringRegion.h"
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
// processor never calls it. Its own operations, by which the widgets' feeds reach it, are
// private: what it does, it does through its children and timers. Message thread only.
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
    void paintOverChildren (juce::Graphics&) override; // the veil while bypassed
    void resized() override;                           // lays every child out on the design canvas
    void moved() override;                             // re-fits to a display with another user area

    // The help strip's own line and its click (events whose component is the editor).
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // InlineMenuHost, the browser's menus: `position` in this editor's coordinates.
    void showInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                         std::function<void (int)> onResult) override;

    // Timer ids and periods.
    static constexpr int overlayTimerId = 0; // overlay fallback, 100 ms
    static constexpr int statusTimerId = 2;  // state-change sync and status expiry, 100 ms
    static constexpr int hostTimerId = 3;    // display, width commit and host notification, 500 ms
    static constexpr int bypassTimerId = 4;  // repaint when bypass changes, 50 ms

    static constexpr int designWidth = WindowSizing::designWidth; // every child is laid out on it
    static constexpr int pendingMessageMs = 8000;
    static constexpr double staleAudioMs = meteringFeeds::staleAfterMs; // readouts this old count as silence

    // The one way tests reach inside: they run the timers and the feeds' operations directly
    // and read the children (tests/editor/PluginEditorTestAccess.h).
    struct TestAccess;

private:
    void timerCallback (int timerID) override;
    void componentVisibilityChanged (juce::Component&) override;

    //==============================================================================================
    // Status texts in the help line; a status holds back hover help until its deadline.
    void showStatus (const juce::String& text, int durationMs);
    bool isTransientMessageActive() const;
    void expireStatus();

    //==============================================================================================
    // The preset browser and the preset bar (PluginEditorBrowser.cpp): building them with their
    // feeds, the A/B reference and the modified mark, the A/B copy, and timer 2's step when the
    // processor's state changed.
    void createBrowserAndBankBar();
    // The browser's onPresetLoaded feed: the bar's name, the A/B reference, the mark cleared.
    void onBrowserPresetLoaded (const juce::String& name);
    // The browser's fitsStatusLine feed: whether `text` fits the status line.
    bool statusTextFits (const juce::String& text) const;
    // The A/B reference from the live parameters, and the preset bar's modified mark against it.
    void captureAbValues();
    void seedAbValues();
    void syncAbState();
    void updateModifiedMark();
    // The active slot over the other, with the preset bar's name and the reference.
    void copyAbSlot();
    void syncWithProcessorState();

    //==============================================================================================
    // A/B switching (PluginEditorAB.cpp): reports in the help line for 4 s.
    void switchAbSlot (int target);
    juce::String presetBarName() const;
    // The gain-reduction strip takes the range stored with the state when it is a negative
    // whole number of dB; anything else leaves the strip as it is.
    void applyGrStripRange();

    //==============================================================================================
    // Theme. applyTheme recomputes this editor's palette and makes it the current one.
    void applyTheme();
    void activatePalette(); // copies this editor's palette into the current palette
    void registerPaletteScope();

    //==============================================================================================
    // What the editor does when a widget's feed calls it. The widgets join these in the
    // constructor; each is also callable on its own.

    // The header's brightness slider and the utility row's theme switch.
    void onBrightnessChanged (float offset);
    void onThemeChosen (PhosphorThemeType type);

    // Input meter: levels (-140 when bypassed or stale) and peak holds, dB.
    using InputMeterReading = meteringFeeds::InputMeterReading;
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

    // The loudness panel's 50 ms poll: every readout, the commit offer, the Match-off request.
    void refreshLoudnessPanel (LoudnessPanel&);
    // The controls' share of that poll: the KEY LINK box, FORESIGHT's tempo marker from the
    // host tempo and GAIN's emphasis.
    void refreshControls();

    // Utility row: Key Link on or off.
    void onKeyLinkClicked();

    bool isMatchOn() const;
    bool isBypassed() const;   // the cached bypass value is above 0.5
    bool isAudioFresh() const; // the last audio block is less than 250 ms old

    // Metering region and help strip (editor/PluginEditorMetering.cpp, PluginEditorHelp.cpp).
    void wireMeteringFeeds();
    void wireHoverHelp();
    double hiResNow() const { return meterClock(); }

    //==============================================================================================
    // Hover help: a widget's text for the part under the mouse, "" when it leaves. A status
    // text holds it back; with help lines off the strip stays empty.
    void showHoverHelp (const juce::String&);
    // The in-window menu's help: the same without the overlay rule.
    void showMenuHelp (const juce::String&);
    // Help lines on or off for every editor of the process, stored in the global settings.
    void toggleTooltips();
    // The version window, the gesture card, the browser or the in-window menu is showing: hover
    // help then shows the resting line.
    bool isHelpOverlayOpen() const;
    void keepHelpStripResting();
    juce::Rectangle<float> helpStripAreaInEditor() const;

    //==============================================================================================
    // Overlays (the version window, the gesture card): while one is open a blurred snapshot of
    // the editor is its background and the other children are hidden. Each overlay and its
    // backdrop register once; the editor then hears when they are hidden.
    void registerOverlay (juce::Component& overlay);
    bool isOverlayOpen() const;
    void captureOverlayBackdrop();
    void setOverlayMode (bool restore);

    //==============================================================================================
    // Window size (PluginEditorWindow.cpp). The window is the design canvas scaled as a whole,
    // so its width is its one free size; it is kept in the state's "qm_v19_wwidth" and, by
    // "Set Default Size", in the Default preset. What the editor remembers of it between ticks
    // is `windowSize`.
    int loadDefaultWidth();
    juce::Rectangle<int> computeBoundsForWidth (int width);
    void fitToDisplay();
    void storeWindowWidth();
    bool sizeMatchesMemo (juce::Rectangle<int> size) const;
    // A width restored by the host within 2 s of opening, unless the window was resized since.
    void applyStateWidth();
    // Stores the width in the state and in the Default preset; false when the Default could
    // not be written (the state keeps the width).
    bool setDefaultSize();
    // VST3 hosts that settle on a size a pixel off the editor's own (fractional display
    // scales) or leave the editor a size apart from its parent: the 500 ms tick reconciles
    // them. Both do nothing under other wrappers or without a parent.
    void reconcileHostSize();
    void trackParentSize();
    void nudgeToSize (juce::Rectangle<int> target);
    int hasFractionalScale() const; // 1 when the display scale is fractional: a pixel of tolerance
    // The help strip's top in canvas units, 1..designHeight.
    int contentHeightAboveStrip() const;
    int helpStripCanvasHeight() const;

    //==============================================================================================
    // Timer upkeep beside the state synchronisation.
    void markStateChanged() { processor.stateDirty = true; }
    void repaintOnBypassChange();
    void commitWidthAndNotifyHost();
    void toggleDumpInfoParameter();

    //==============================================================================================
    // The help menu, the user guides, the overlays it opens and the in-window menu service
    // (PluginEditorHelpMenu.cpp). Anchor points are in the anchor's coordinates; the menu is
    // laid out in design units above the help line.
    void showHelpPages();
    void runHelpItem (int id);
    void findUserGuides();
    void openUserGuide (const juce::File& guide); // a missing guide gives a status text
    void showModKeys();
    void showVersionWindow();
    void showInlineMenuPages (juce::Component* anchor, juce::Point<int> anchorPoint,
                              std::vector<std::vector<InlineMenuItem>> pages, std::function<void (int)> onSelect);
    void showInlineMenu (juce::Component* anchor, juce::Point<int> anchorPoint, std::vector<InlineMenuItem> items,
                         std::function<void (int)> onSelect);

    //==============================================================================================
    // Members in construction order; destruction runs the other way, so every widget dies
    // before the theme and look-and-feels it paints with.

    bool freshState;                                     // the state carries no editor values yet
    std::shared_ptr<V19FontLookAndFeel> fontLookAndFeel; // keeps the process-wide font look-and-feel alive
    PluginProcessor& processor;
    Clock now;
    HiResClock meterClock = systemHiResClock();
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel;

    std::unique_ptr<juce::PropertiesFile> prefs; // the editor preferences (EditorPrefs)
    ValueLabelTabChain tabChain;                 // the Tab order of the value labels

    HeaderBar header;

    MeteringRegion metering; // InputMeter, GRStrip, LoudnessPanel on the theme

    ControlsRow controls;
    UtilityRow utilityRow;

    TooltipStrip helpStrip; // hover help and status texts

    VersionWindowGui versionWindow;

    ModKeysCard gestureCard; // with its backdrop

    std::unique_ptr<QMBankBrowser> browser;

    std::unique_ptr<QMBankBar> bankBar; // refers to the browser: destroyed first

    InlineMenu menu; // with its backdrop

    float scale = 1.0f;                // window width / 780
    PhosphorPalette palette;           // this editor's palette; activated before palette painters paint
    ParameterValues abValues;          // the A/B or loaded-preset reference of the modified mark
    juce::uint32 statusDeadlineMs = 0; // 0 = no status text holds the help line
    bool statusActive = false;
    int stateCounter = 0; // the processor's baselineGeneration when last seen
    bool notBypassed = true;

    // The preset bar's hover help: a mouse listener on the bar and its children.
    struct BarHoverHelp : juce::MouseListener
    {
        explicit BarHoverHelp (PluginEditor* e) noexcept : editor (e) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        PluginEditor* editor;
    };
    BarHoverHelp barHoverHelp { this };

    std::vector<juce::WeakReference<juce::Component>> hiddenForOverlay; // in hiding order
    std::vector<juce::Component*> overlays;                             // registerOverlay

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> trimSliderAttachment; // the panel's TRIM

    // Null when the parameter is missing: the attachment then stays inert.
    std::unique_ptr<juce::ParameterAttachment> matchAttachment;
    std::unique_ptr<juce::ParameterAttachment> trimAttachment;

    bool menuWasVisible = false;            // the in-window menu at the last state tick
    hoverHelp::StripClickGuard stripClicks; // lastStripClickMs
    bool overStrip = false;

    WindowSizing::Memory windowSize; // what it remembers of its window's size between ticks

    juce::Image overlayBackdrop; // the blurred snapshot behind an open overlay

    meteringFeeds::LoudnessPollState loudnessPoll; // prevMatchOn, commitAvailable

    std::array<juce::String, 6> userGuidePaths; // screen EN, DE, JA, print EN, DE, JA

    int designHeight = 643;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

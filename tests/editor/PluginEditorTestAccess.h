/*
 * Wraps a reference to one live PluginEditor in a nested struct whose members forward to the
 * editor's own fields and methods, so a test runs the editor's real code. The wrapper keeps no
 * state of its own: a fresh one can be made for each call, and two around the same editor act on
 * the same thing. Tests get it from inside(), use it within one expression, and tell time through
 * the clock they gave the editor or through setMeterClock.
 */
#pragma once

// The one seam through which tests reach inside an editor: they run its timers and the
// operations its widgets' feeds call, directly and with their own clocks, and read its
// children and the texts it shows. `inside (editor).timerCallback (...)`.

#include "editor/PluginEditor.h"

#include <utility>

// Being a nested type, it has the access rights of a PluginEditor member, so tests need no
// friendship of their own. It has to stay an aggregate, because inside() fills the reference by
// brace initialisation.
struct PluginEditor::TestAccess
{
    PluginEditor& editor;

    // Timers and clocks
    void timerCallback (int timerId) { editor.timerCallback (timerId); }
    // Replaces the clock of an editor that already exists; whatever the new function captures must
    // live as long as the editor may call it.
    void setMeterClock (HiResClock clock) { editor.meterClock = std::move (clock); }

    // Children
    HeaderBar& getHeader() { return editor.header; }
    MeteringRegion& getMetering() { return editor.metering; }
    ControlsRow& getControls() { return editor.controls; }
    UtilityRow& getUtilityRow() { return editor.utilityRow; }
    TooltipStrip& getHelpStrip() { return editor.helpStrip; }
    VersionWindowGui& getVersionWindow() { return editor.versionWindow; }
    ModKeysCard& getGestureCard() { return editor.gestureCard; }
    // The editor keeps ownership and this is a bare pointer, null if the editor holds no browser.
    // Don't keep it past the editor's life.
    QMBankBrowser* getBrowser() { return editor.browser.get(); }
    QMBankBar* getBankBar() { return editor.bankBar.get(); }
    juce::MouseListener& getBarHoverHelp() { return editor.barHoverHelp; }
    InlineMenu& getMenu() { return editor.menu; }
    ValueLabelTabChain& getTabChain() { return editor.tabChain; }

    // Theme
    PhosphorTheme& getTheme() { return editor.theme; }
    // Read-only, so a test changes colours through onThemeChosen or onBrightnessChanged, as the
    // widgets do.
    const PhosphorPalette& getPalette() const { return editor.palette; }
    void onBrightnessChanged (float offset) { editor.onBrightnessChanged (offset); }
    void onThemeChosen (PhosphorThemeType type) { editor.onThemeChosen (type); }

    // Status texts and hover help
    void showStatus (const juce::String& text, int durationMs) { editor.showStatus (text, durationMs); }
    bool isTransientMessageActive() const { return editor.isTransientMessageActive(); }
    // Reads the text held by the help strip itself rather than any message record, so it also
    // returns what the strip falls back to once a message has expired.
    juce::String getStatusText() const { return editor.helpStrip.getHelpText(); }
    void showMenuHelp (const juce::String& text) { editor.showMenuHelp (text); }
    void toggleTooltips() { editor.toggleTooltips(); }

    // The feeds' operations
    InputMeterReading pollInputMeter() const { return editor.pollInputMeter(); }
    void onInputPeakReset (bool right) { editor.onInputPeakReset (right); }
    PluginProcessor::GRStripSample pollGrSample() { return editor.pollGrSample(); }
    void onGrRangeChanged (int rangeDb) { editor.onGrRangeChanged (rangeDb); }
    void onLoudnessReset (int target) { editor.onLoudnessReset (target); }
    void onCommitMatch() { editor.onCommitMatch(); }
    void onReferenceToggled (bool on) { editor.onReferenceToggled (on); }
    void onKeyLinkClicked() { editor.onKeyLinkClicked(); }
    void refreshControls() { editor.refreshControls(); }
    bool isMatchOn() const { return editor.isMatchOn(); }
    bool isBypassed() const { return editor.isBypassed(); }
    bool isAudioFresh() const { return editor.isAudioFresh(); }

    // A/B
    void switchAbSlot (int target) { editor.switchAbSlot (target); }
    void copyAbSlot() { editor.copyAbSlot(); }
    void applyGrStripRange() { editor.applyGrStripRange(); }

    // The help menu and the overlays
    void showHelpPages() { editor.showHelpPages(); }
    void runHelpItem (int id) { editor.runHelpItem (id); }
    void showVersionWindow() { editor.showVersionWindow(); }
    const std::array<juce::String, 6>& getUserGuidePaths() const { return editor.userGuidePaths; }
    void registerOverlay (juce::Component& overlay) { editor.registerOverlay (overlay); }
    bool isOverlayOpen() const { return editor.isOverlayOpen(); }
    void captureOverlayBackdrop() { editor.captureOverlayBackdrop(); }
    void setOverlayMode (bool restore) { editor.setOverlayMode (restore); }

    // Window size and layout
    float getScale() const { return editor.scale; }
    int contentHeightAboveStrip() const { return editor.contentHeightAboveStrip(); }
    void applyStateWidth() { editor.applyStateWidth(); }
    bool setDefaultSize() { return editor.setDefaultSize(); }
    void reconcileHostSize() { editor.reconcileHostSize(); }
    void trackParentSize() { editor.trackParentSize(); }
};

// Returns the wrapper by value, but the editor must outlive it. Tests use the same name for a
// browser's access object, and the argument type picks the overload.
inline PluginEditor::TestAccess inside (PluginEditor& editor) { return { editor }; }

#include "editor/PluginEditor.h"
#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "editor/AbReference.h"
#include "editor/ComponentWalks.h"
#include "editor/HelpMenu.h"
#include "editor/TooltipsHook.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

#include <cmath>

namespace
{
constexpr float matchCommitThresholdDb = -0.05f;  // a smaller difference is not worth a TRIM move
constexpr float trimMinimumDb = -12.0f, trimMaximumDb = 6.0f;

// The help line's place on the design canvas (one line high).
const juce::Rectangle<int> helpLineBounds { 10, 615, 760, 22 };

std::unique_ptr<juce::ParameterAttachment> makeAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return nullptr;

    return std::make_unique<juce::ParameterAttachment> (*parameter, [] (float) {}, nullptr);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p, Clock clock)
    : AudioProcessorEditor (p),
      freshState (p.isFreshEditorState()),
      fontLookAndFeel (getSharedV19FontLookAndFeel()),
      processor (p),
      now (std::move (clock)),
      lookAndFeel (theme),
      header (theme, p.abSlots, [this] (float offset) { onBrightnessChanged (offset); }),
      versionWindow (p, theme),
      matchAttachment (makeAttachment (p.parameters, ids::match)),
      trimAttachment (makeAttachment (p.parameters, ids::trim))
{
    // Under AAX the Default waits for the first editor on a fresh state.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AAX && freshState)
    {
        processor.applyDefaultPresetOnce();
        header.updateCopyButtonText();
    }

    // Fonts that name JUCE's sans-serif placeholder resolve through the default look-and-feel.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() != fontLookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (fontLookAndFeel.get());

    juce::Typeface::clearTypefaceCache();
    setLookAndFeel (&lookAndFeel);

    // Preferences: "theme" (1 = green, else amber), "intensityOffset" (the theme clamps it; the
    // header's brightness slider gets the value as read), "skyTau" (processor.setSkyTau).

    applyTheme();
    registerPaletteScope();

    // Captures nothing of this editor: it outlives it.
    getTooltipsEnabledHook() = [] { return tooltipsOn.load (std::memory_order_relaxed) != 0; };

    addAndMakeVisible (header);

    // addAndMakeVisible: metering, controls, utilityRow, helpStrip; then
    // helpStrip.onHeightChanged = [this] { resized(); }.

    statusLine.setColour (juce::Label::textColourId, theme.getColour (0.7f));
    statusLine.setFont (theme.getFont (12.0f));
    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLine);

    // browser (hidden) and bankBar (visible, with barHoverHelp as its mouse listener); the
    // initial preset name; the preset-bar and browser feeds. Then menu.onHelpText.
    createBrowserAndBankBar();
    menu.onHelpText = [this] (const juce::String& text) { showMenuHelp (text); };

    resized();

    addChildComponent (versionWindow);
    versionWindow.addComponentListener (this);

    addChildComponent (gestureCard.getBackdrop());
    addChildComponent (gestureCard);
    auto cardContent = buildModKeysCardRows();
    gestureCard.setContent (cardContent);
    gestureCard.addComponentListener (this);

    // wireHoverHelp: every widget's onHelpText shows its text in the help strip.

    // tabChain: wrap on; the six knobs' value labels (GAIN .. CEILING), then the TRIM label.

    header.onMenu = [this] { showHelpPages(); };
    // utilityRow.onKeyLinkClicked = [this] { onKeyLinkClicked(); };
    findUserGuides();
    header.onSwitchSlot = [this] (int slot) { switchAbSlot (slot); };
    header.onCopySlot = [this] { copyAbSlot(); };
    header.updateCopyButtonText();

    // Metering feeds: inputMeter.onPoll (pollInputMeter), inputMeter.onPeakReset
    // (onInputPeakReset), grStrip.sampleProvider (pollGrSample).

    // The stored gain-reduction strip range: a negative int of EXTRA "qm_v19_grstrip_maxrange"
    // goes to grStrip.setRangeDb.

    // grStrip.onRangeChanged (onGrRangeChanged), loudnessPanel.onPoll, trimSliderAttachment,
    // loudnessPanel.onReset (onLoudnessReset), onCommitMatch, onReferenceToggled.

    // The stored 5.1 reference, tried again against the layout of the moment.
    processor.setMeterRef51 (processor.getMeterRef51Request());

    // Size: the stored default width, the fixed aspect ratio and the display's bounds.
    setResizable (true, true);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setSize (designWidth, designHeight);

    startTimer (overlayTimerId, 100);

    juce::String message;
    {
        const juce::ScopedLock lock (processor.stateLock);
        std::swap (message, processor.pendingMessage);
    }

    if (message.isNotEmpty())
        showStatus (message, pendingMessageMs);

    removeButtonKeyboardFocus (*this);
    removeSliderClickResetModifiers (*this);

    stateCounter = processor.baselineGeneration.load();
    seedAbValues();

    updateModifiedMark();

    startTimer (statusTimerId, 100);

    committedWidth = lastWidth = getWidth();
    sizeMemo = getLocalBounds();
    openedAtMs = now();
    // sizeSettleTicks.

    startTimer (hostTimerId, 500);

    notBypassed = ! isBypassed();
    startTimer (bypassTimerId, 50);
}

PluginEditor::~PluginEditor()
{
    unregisterThemeScope (this);

    // The preset bar's name becomes the active slot's name, for the next editor.
    processor.abSlots.name[processor.abSlots.active <= 0 ? 0 : 1] = bankBar->getPresetName();

    // barHoverHelp off the preset bar.
    menu.dismiss();
    versionWindow.removeComponentListener (this);
    gestureCard.removeComponentListener (this);

    for (int id : { overlayTimerId, statusTimerId, hostTimerId, bypassTimerId })
        stopTimer (id);

    setLookAndFeel (nullptr);
}

//==================================================================================================
void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme.getBackground());
}

void PluginEditor::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    scale = (float) getWidth() / (float) designWidth;
    const auto transform = juce::AffineTransform::scale (scale);

    statusLine.setBounds (helpLineBounds);
    statusLine.setTransform (transform);

    header.setBounds (10, 8, designWidth - 20, 34);
    header.setTransform (transform);

    versionWindow.setBounds (117, (designHeight - 284) / 2, 546, 284);
    versionWindow.setTransform (transform);

    const auto card = gestureCard.computeCardSize ({ 0, 0, designWidth, designHeight });
    gestureCard.setBounds (designWidth / 2 - card.getWidth() / 2, designHeight / 2 - card.getHeight() / 2,
                           card.getWidth(), card.getHeight());
    gestureCard.getBackdrop().setBounds (0, 0, designWidth, designHeight);
    gestureCard.setTransform (transform);
    gestureCard.getBackdrop().setTransform (transform);

    if (bankBar != nullptr)
    {
        bankBar->setBounds (242, 8 + 6, 198, 22);
        bankBar->setTransform (transform);
    }
    if (browser != nullptr)
    {
        browser->setBounds (12, 8 + 34 + 2, 755, 368);
        browser->setTransform (transform);
    }

    if (menu.isVisible())
    {
        menu.setTransform (transform);
        menu.getBackdrop().setTransform (transform);
    }
}

void PluginEditor::componentVisibilityChanged (juce::Component&)
{
    // The version window and the gesture card: restores what an overlay hid.
}

//==================================================================================================
void PluginEditor::applyTheme()
{
    palette = PhosphorPalette::fromTheme (theme);
    getCurrentPalette() = palette;

    if (bankBar != nullptr)
        bankBar->repaint();
    if (browser != nullptr)
        browser->applyThemeAndRepaint();
    if (menu.isVisible())
        menu.repaint();

    statusLine.setColour (juce::Label::textColourId, theme.getColour (0.7f));
    statusLine.setFont (theme.getFont (12.0f));
}

void PluginEditor::activatePalette()
{
    getCurrentPalette() = palette;
}

void PluginEditor::registerPaletteScope()
{
    juce::Component::SafePointer<PluginEditor> self (this);
    registerThemeScope (this, [self]
    {
        if (auto* editor = self.getComponent())
            editor->activatePalette();
    });

    if (auto activator = getPaletteActivator())
        activator();
}

void PluginEditor::onBrightnessChanged (float offset)
{
    theme.setIntensityOffset (offset);
    // prefs "intensityOffset" = the theme's clamped offset, saved at once.
    lookAndFeel.applyThemeColours();
    applyTheme();
    repaint();
}

void PluginEditor::onThemeChosen (PhosphorThemeType type)
{
    theme.setType (type);
    // prefs "theme" = 1 for green, 0 otherwise, saved at once.
    lookAndFeel.applyThemeColours();
    applyTheme();
    repaint();
}

//==================================================================================================
bool PluginEditor::isMatchOn() const
{
    const auto* match = processor.parameters.getRawParameterValue (ids::match);
    return match != nullptr && match->load() > 0.5f;
}

bool PluginEditor::isBypassed() const
{
    return ParameterCache::load (processor.parameterCache.cachedBypass) > 0.5f;
}

bool PluginEditor::isAudioFresh() const
{
    return juce::Time::getMillisecondCounterHiRes() - processor.getMeter().getAudioStampMs() < staleAudioMs;
}

PluginEditor::InputMeterReading PluginEditor::pollInputMeter() const
{
    const auto& readouts = processor.getLimiterReadouts();
    const auto& meter = processor.getMeter();
    const bool stale = juce::Time::getMillisecondCounterHiRes() - readouts.inputLevelStampMs.load() >= staleAudioMs;

    InputMeterReading reading;

    if (! isBypassed() && ! stale)
    {
        reading.levelLeftDb = readouts.inputLevelLeftDb.load();
        reading.levelRightDb = readouts.inputLevelRightDb.load();
    }

    reading.peakLeftDb = meter.getInputPeakLeftDb();
    reading.peakRightDb = meter.getInputPeakRightDb();
    return reading;
}

void PluginEditor::onInputPeakReset (bool right)
{
    processor.resetInputPeak (right);
}

PluginProcessor::GRStripSample PluginEditor::pollGrSample()
{
    const auto sample = processor.takeGRStripSample();  // takes the fast peak, fresh or not
    return isAudioFresh() ? sample : PluginProcessor::GRStripSample {};
}

void PluginEditor::onGrRangeChanged (int rangeDb)
{
    processor.setExtra (rangeDb, ids::grStripMaxRange, ids::extra);
    markStateChanged();
}

void PluginEditor::onLoudnessReset (int target)
{
    if (target >= MeterResetTarget::truePeakOut && target <= MeterResetTarget::all)
        processor.resetMeterReadout (target);
}

void PluginEditor::onCommitMatch()
{
    const float d = getShapedLoudnessDifference (processor.getMeter());

    if (! std::isfinite (d) || d >= matchCommitThresholdDb || trimAttachment == nullptr)
        return;

    const auto* trim = processor.parameters.getRawParameterValue (ids::trim);
    const float current = trim != nullptr ? trim->load() : 0.0f;

    trimAttachment->setValueAsCompleteGesture (juce::jlimit (trimMinimumDb, trimMaximumDb, current + d));
    processor.resetMeterReadout (MeterResetTarget::integrated);
}

void PluginEditor::onReferenceToggled (bool on)
{
    processor.setMeterRef51 (on);
    markStateChanged();
}

void PluginEditor::onKeyLinkClicked()
{
    // The lag, the slot's linked flag, the EXTRA entry and the latency follow the switch.
    processor.setKeyLink (! processor.keyLinkOn.load());
    markStateChanged();
}

//==================================================================================================
void PluginEditor::showStatus (const juce::String& text, int durationMs)
{
    statusLine.setText (text, juce::dontSendNotification);
    statusDeadlineMs = now() + (juce::uint32) juce::jmax (0, durationMs);
    statusActive = true;
}

bool PluginEditor::isTransientMessageActive() const
{
    return statusActive && statusDeadlineMs != 0 && (juce::int32) (statusDeadlineMs - now()) > 0;
}

void PluginEditor::seedAbValues()
{
    abValues = processor.getBaselineValues();

    if (abValues.empty())
        abValues = processor.abSlots.getSlotValues (processor.abSlots.active);

    if (abValues.empty())
        abValues = captureReferenceValues (processor, processor.parameters);

    if (! abValues.empty())
        processor.updateBaselineIfChanged (abValues, stateCounter);
}

//==================================================================================================
void PluginEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case overlayTimerId:
            // Overlays closed without a visibility notification bring back what they hid.
            break;

        case statusTimerId:
            // State-change synchronisation (names, A/B reference, strip range, window width),
            // the A/B sync and the help-strip upkeep.
            syncWithProcessorState();
            syncAbState();
            expireStatus();
            break;

        case hostTimerId:
            // Display and host size upkeep.
            commitWidthAndNotifyHost();
            break;

        case bypassTimerId:
            repaintOnBypassChange();
            break;

        default:
            break;
    }
}

void PluginEditor::expireStatus()
{
    if (! statusActive || isTransientMessageActive())
        return;

    statusActive = false;
    statusDeadlineMs = 0;
    statusLine.setText ({}, juce::dontSendNotification);
}

void PluginEditor::repaintOnBypassChange()
{
    const bool n = ! isBypassed();

    if (n == notBypassed)
        return;

    notBypassed = n;
    repaint();
}

void PluginEditor::commitWidthAndNotifyHost()
{
    // A width counts once it has stayed put for one tick, so a drag is reported once.
    const int width = getWidth();

    if (width == lastWidth && width != committedWidth)
    {
        committedWidth = width;
        markStateChanged();
    }

    lastWidth = width;

    if (! processor.stateDirty.exchange (false))
        return;

    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));

    // These hosts only mark a project as changed when a parameter moves.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnit
        || processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3)
        toggleDumpInfoParameter();
}

void PluginEditor::toggleDumpInfoParameter()
{
    auto* dumpInfo = processor.parameters.getParameter (ids::dumpInfo);

    if (dumpInfo == nullptr)
        return;

    dumpInfo->beginChangeGesture();
    dumpInfo->setValueNotifyingHost (1.0f);
    dumpInfo->setValueNotifyingHost (0.0f);
    dumpInfo->endChangeGesture();
}

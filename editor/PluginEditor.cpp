#include "editor/PluginEditor.h"
#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "editor/AbReference.h"
#include "editor/Deadline.h"
#include "editor/ComponentWalks.h"
#include "editor/EditorLayout.h"
#include "editor/EditorPrefs.h"
#include "editor/HelpMenu.h"
#include "editor/TooltipsHook.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

#include <cmath>

namespace
{
std::unique_ptr<juce::ParameterAttachment> makeAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return nullptr;

    return std::make_unique<juce::ParameterAttachment> (
        *parameter, [] (float) {}, nullptr);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p, Clock clock)
    : AudioProcessorEditor (p),
      freshState (p.isFreshEditorState()),
      fontLookAndFeel (getSharedV19FontLookAndFeel()),
      processor (p),
      now (std::move (clock)),
      lookAndFeel (theme),
      header (theme, p.abSlots(), [this] (float offset) { onBrightnessChanged (offset); }),
      metering (theme, [this] { return hiResNow(); }),
      controls (theme, p.parameters),
      utilityRow (theme, p.parameters, [this] (PhosphorThemeType type) { onThemeChosen (type); }),
      helpStrip (theme),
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

    // Preferences: the phosphor, the intensity offset (the theme clamps it; the header's
    // brightness slider gets the value as read) and sky tau (the processor clamps it).
    EditorPrefs::open (prefs);
    theme.setType (EditorPrefs::isGreenTheme (*prefs) ? PhosphorThemeType::green : PhosphorThemeType::amber);
    const float intensityOffset = EditorPrefs::getIntensityOffset (*prefs);
    theme.setIntensityOffset (intensityOffset);
    header.setBrightness (intensityOffset); // the slider limits it to its own range
    processor.setSkyTau (EditorPrefs::getSkyTau (*prefs));
    lookAndFeel.applyThemeColours();

    applyTheme();
    registerPaletteScope();

    // Captures nothing of this editor: it outlives it.
    getTooltipsEnabledHook() = [] { return tooltipsOn.load (std::memory_order_relaxed) != 0; };

    addAndMakeVisible (header);
    addAndMakeVisible (metering);
    addAndMakeVisible (controls);
    addAndMakeVisible (utilityRow);
    addAndMakeVisible (helpStrip);
    helpStrip.onHeightChanged = [this] { resized(); };

    // browser (hidden) and bankBar (visible, with barHoverHelp as its mouse listener); the
    // initial preset name; the preset-bar and browser feeds. Then menu.onHelpText.
    createBrowserAndBankBar();
    bankBar->addMouseListener (&barHoverHelp, true);
    menu.onHelpText = [this] (const juce::String& text) { showMenuHelp (text); };

    resized();

    addChildComponent (versionWindow);
    registerOverlay (versionWindow);

    addChildComponent (gestureCard.getBackdrop());
    addChildComponent (gestureCard);
    auto cardContent = buildModKeysCardRows();
    gestureCard.setContent (cardContent);
    registerOverlay (gestureCard.getBackdrop());
    registerOverlay (gestureCard);

    wireHoverHelp();

    tabChain.wrap = true;
    controls.linkValueLabelTabs (tabChain);
    tabChain.add (&metering.getLoudnessPanel().trimLabel); // TRIM closes the chain

    header.onMenu = [this] { showHelpPages(); };
    utilityRow.onKeyLinkClicked = [this] { onKeyLinkClicked(); };
    findUserGuides();
    header.onSwitchSlot = [this] (int slot) { switchAbSlot (slot); };
    header.onCopySlot = [this] { copyAbSlot(); };
    header.updateCopyButtonText();

    // The metering feeds, the stored strip range, the TRIM attachment and the panel's feeds.
    wireMeteringFeeds();

    // The stored 5.1 reference, tried again against the layout of the moment.
    processor.setMeterRef51 (processor.getMeterRef51Request());

    // Size: the stored default width, the fixed aspect ratio and the display's bounds; this
    // first real size lays the children out.
    designHeight = WindowSizing::designHeight;
    const int openingWidth = loadDefaultWidth();
    setResizable (true, true);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    fitToDisplay();
    setBounds (computeBoundsForWidth (openingWidth).withPosition (getPosition()));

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

    windowSize.rememberOwnSize (getLocalBounds());
    windowSize.markOpened (now());

    startTimer (hostTimerId, 500);

    notBypassed = ! isBypassed();
    startTimer (bypassTimerId, 50);
}

PluginEditor::~PluginEditor()
{
    unregisterThemeScope (this);

    // The preset bar's name becomes the active slot's name, for the next editor.
    processor.abSlots().name[processor.abSlots().active <= 0 ? 0 : 1] = bankBar->getPresetName();

    bankBar->removeMouseListener (&barHoverHelp);
    menu.dismiss();
    // Only this editor's own overlays: another registered one may already be gone.
    for (auto* overlay : std::initializer_list<juce::Component*> { &versionWindow, &gestureCard.getBackdrop(), &gestureCard })
        overlay->removeComponentListener (this);

    for (int id : { overlayTimerId, statusTimerId, hostTimerId, bypassTimerId })
        stopTimer (id);

    setLookAndFeel (nullptr);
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
}

void PluginEditor::activatePalette()
{
    getCurrentPalette() = palette;
}

void PluginEditor::registerPaletteScope()
{
    juce::Component::SafePointer<PluginEditor> self (this);
    registerThemeScope (this, [self] {
        if (auto* editor = self.getComponent())
            editor->activatePalette();
    });

    if (auto activator = getPaletteActivator())
        activator();
}

void PluginEditor::onBrightnessChanged (float offset)
{
    theme.setIntensityOffset (offset);
    EditorPrefs::setIntensityOffset (*prefs, theme.getIntensityOffset());
    lookAndFeel.applyThemeColours();
    applyTheme();
    repaint();
}

void PluginEditor::onThemeChosen (PhosphorThemeType type)
{
    theme.setType (type);
    EditorPrefs::setTheme (*prefs, type);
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
    return meteringFeeds::isFresh (processor.getMeter().getAudioStampMs(), hiResNow());
}

PluginEditor::InputMeterReading PluginEditor::pollInputMeter() const
{
    return meteringFeeds::readInputMeter (processor, hiResNow());
}

void PluginEditor::onInputPeakReset (bool right)
{
    processor.resetInputPeak (right);
}

PluginProcessor::GRStripSample PluginEditor::pollGrSample()
{
    return meteringFeeds::takeGrSample (processor, hiResNow()); // takes the fast peak, fresh or not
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
    const auto* trim = processor.parameters.getRawParameterValue (ids::trim);
    const auto target = meteringFeeds::committedTrimDb (trim != nullptr ? trim->load() : 0.0f,
                                                        getShapedLoudnessDifference (processor.getMeter()));

    if (! target || trimAttachment == nullptr)
        return;

    // One gesture for the host, then the integrated measurements start over at the new TRIM.
    trimAttachment->setValueAsCompleteGesture (*target);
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
    processor.setKeyLink (! processor.isKeyLinkOn());
    markStateChanged();
}

//==================================================================================================
void PluginEditor::showStatus (const juce::String& text, int durationMs)
{
    helpStrip.setHelpText (text);
    statusDeadlineMs = deadline::after (now(), durationMs);
    statusActive = true;
}

bool PluginEditor::isTransientMessageActive() const
{
    return statusActive && deadline::pending (statusDeadlineMs, now());
}

void PluginEditor::seedAbValues()
{
    abValues = processor.getBaselineValues();

    if (abValues.empty())
        abValues = processor.abSlots().getSlotValues (processor.abSlots().active);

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
            if (! isOverlayOpen() && ! hiddenForOverlay.empty())
            {
                setOverlayMode (true);
                repaint();
            }
            break;

        case statusTimerId:
            // State-change synchronisation (names, A/B reference, strip range, window width),
            // the A/B sync and the help-strip upkeep.
            syncWithProcessorState();
            syncAbState();
            expireStatus();
            keepHelpStripResting();
            break;

        case hostTimerId:
            // Display and host size upkeep.
            moved();
            reconcileHostSize();
            trackParentSize();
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
    showHoverHelp ({});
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
    if (windowSize.commitWidth (getWidth()))
        markStateChanged();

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

#include "editor/PluginEditor.h"

#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

namespace
{
constexpr int designWidth = 780;
constexpr int designHeight = 643;
constexpr int statusLineHeight = 24;
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p, Clock clock)
    : AudioProcessorEditor (p), processor (p), now (std::move (clock))
{
    const bool freshState = processor.isFreshEditorState();

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AAX && freshState)
        processor.applyDefaultPresetOnce();

    // Re-applies the stored 5.1 reference request against the layout of the moment.
    processor.setMeterRef51 (processor.getMeterRef51Request());

    statusLine.setColour (juce::Label::textColourId, juce::Colours::white);
    statusLine.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLine);

    createBrowserAndBankBar();

    setSize (designWidth, designHeight);

    juce::String message;
    {
        const juce::ScopedLock lock (processor.stateLock);
        std::swap (message, processor.pendingMessage);
    }

    if (message.isNotEmpty())
        showStatus (message, pendingMessageMs);

    stateCounter = processor.baselineGeneration.load();
    abValues = processor.getBaselineValues();
    updateModifiedMark();

    committedWidth = lastWidth = getWidth();
    sizeMemo = getLocalBounds();
    openedAtMs = now();

    startTimer (statusTimerId, 100);
    startTimer (hostTimerId, 500);
}

PluginEditor::~PluginEditor()
{
    // The next editor starts with the name this one shows.
    processor.abSlots.name[processor.abSlots.active <= 0 ? 0 : 1] = bankBar->getPresetName();

    stopTimer (statusTimerId);
    stopTimer (hostTimerId);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void PluginEditor::resized()
{
    statusLine.setBounds (getLocalBounds().removeFromBottom (statusLineHeight));

    const auto transform = juce::AffineTransform::scale ((float) getWidth() / (float) designWidth);
    bankBar->setBounds (242, 8 + 6, 198, 22);
    bankBar->setTransform (transform);
    browser->setBounds (12, 8 + 34 + 2, 755, 368);
    browser->setTransform (transform);
}

void PluginEditor::showStatus (const juce::String& text, int durationMs)
{
    statusLine.setText (text, juce::dontSendNotification);
    statusDeadlineMs = now() + (juce::uint32) juce::jmax (0, durationMs);
    statusActive = true;
}

bool PluginEditor::isTransientMessageActive() const
{
    return statusActive && (juce::int32) (statusDeadlineMs - now()) > 0;
}

void PluginEditor::timerCallback (int timerID)
{
    if (timerID == statusTimerId)
    {
        syncWithProcessorState();
        syncAbState();
        expireStatus();
    }
    else if (timerID == hostTimerId)
        commitWidthAndNotifyHost();
}

void PluginEditor::expireStatus()
{
    if (! statusActive || isTransientMessageActive())
        return;

    statusActive = false;
    statusDeadlineMs = 0;
    statusLine.setText ({}, juce::dontSendNotification);
}

void PluginEditor::commitWidthAndNotifyHost()
{
    // A width counts once it has stayed put for one tick, so a drag is reported once.
    const int width = getWidth();

    if (width == lastWidth && width != committedWidth)
    {
        committedWidth = width;
        processor.stateDirty = true;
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

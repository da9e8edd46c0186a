#include "editor/HelpTexts.h"
#include "editor/Utf8.h"
#include "editor/widgets/GRStrip.h"
#include "editor/widgets/InputMeter.h"
#include "editor/widgets/LoudnessPanel.h"

namespace helpTexts
{
juce::String title()
{
    return utf8 ("V19 Zelna \xc2\xb7 Zavuzorerur Uzeraze");
}

juce::String restingLine()
{
    return "V19 ZELNA. Hover over any control to see what it does.";
}

juce::String stripLine()
{
    return "Click here to turn these help lines off.";
}

juce::String presetBarLine()
{
    return "Click to browse presets. Arrows step through them.";
}

juce::StringArray headerBar()
{
    return { "A/B slots. Click to switch. Not saved in presets.",
             "Copies this setting into A.",
             "Copies this setting into B.",
             "Help Menu",
             utf8 ("Display brightness \xe2\x80\x94 adjust phosphor temperature"),
             "Channel layout Zelna is currently processing" };
}

juce::StringArray utilityRow()
{
    return { "Switch between P1 green and P3 amber phosphor themes",
             utf8 ("Key Link is OFF \xe2\x80\x94 click to link this instance's detector with the other linked Zelna instances: "
                   "one shared stabilization decision, each bus still limiting to its own Ceiling."),
             "Key Link inactive: linked instances run at different sample rates",
             utf8 ("Key Link ON. No other linked instances found yet \xe2\x80\x94 turn it on in the other Zelna instances too. "
                   "Playback must be running to pool."),
             "Equal-loudness BYPASS reference. Press during playback to capture the level match and hold it. "
             "DRIFT shows how far the match has moved; re-press to re-capture.",
             "Toggle plugin processing on/off" };
}

juce::StringArray helpMenu()
{
    return { "Shows the version of V19 Zelna.",
             "Lists the one-page summary and the user guides.",
             "Shows the key and click moves for the controls.",
             "Shows a help line for the part under the mouse.",
             "Lets the mouse wheel turn the knobs and faders.",
             "Shows your saved files in the file browser.",
             "New instances open at this size.",
             "Shows the first page again.",
             "Opens a one-page summary in your web browser.",
             "Opens the English user guide, for the screen.",
             "Opens the English user guide, for paper.",
             "Opens the German user guide, for the screen.",
             "Opens the German user guide, for paper.",
             "Opens the Japanese user guide, for the screen.",
             "Opens the Japanese user guide, for paper." };
}

juce::StringArray knobs()
{
    return { "Allowed gain for the engine to use while keeping the audio stabilized.",
             utf8 ("How anchored the limiter feels \xe2\x80\x94 Dynamic to Composed"),
             utf8 ("How tightly the limiter holds onto peaks \xe2\x80\x94 Loose to Tight"),
             utf8 ("How alive the output sounds \xe2\x80\x94 Calm to Energetic"),
             utf8 ("How far ahead the limiter reads \xe2\x80\x94 Reactive to Anticipating"),
             utf8 ("Final true-peak output limit \xe2\x80\x94 output should land at this value"),
             "Sky reference smoothing time (prototyping parameter)" };
}

juce::String keyLinkPooling (int otherInstances)
{
    return "Key Link: detectors linked with " + juce::String (otherInstances)
           + " other instance(s). One stabilization decision; each bus keeps its own ceiling. Click to turn off.";
}

juce::String keyLinkNotPooling (int otherInstances)
{
    return "Key Link ON but NOT pooling: " + juce::String (otherInstances)
           + " other instance(s) are linked, but this one is not sharing their decision (it is running on its own). "
             "Playback must be running to pool.";
}

juce::StringArray sizingList()
{
    juce::StringArray texts { title() };
    texts.addArray (headerBar());
    texts.addArray (utilityRow());
    texts.addArray ({ restingLine(), stripLine(), presetBarLine() });
    texts.addArray (helpMenu());
    texts.addArray (LoudnessPanel::getAllHelpTexts());
    texts.add (InputMeter::getHelpText());
    texts.add (GRStrip::getHelpText());
    texts.addArray (knobs());

    for (int count : { 1, 99 })
        texts.addArray ({ keyLinkPooling (count), keyLinkNotPooling (count) });

    return texts;
}
} // namespace helpTexts

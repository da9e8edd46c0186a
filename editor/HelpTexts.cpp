#include "editor/HelpTexts.h"
#include "editor/Utf8.h"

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

juce::String inputMeter()
{
    return utf8 ("Input peak \xe2\x80\x94 sample peak with hold. Click to reset.");
}

juce::String grStrip()
{
    return "6 seconds of gain reduction history";
}

juce::String loudnessPanelRow (int row, bool drift)
{
    if (row == loudnessPanelMatchRow && drift)
        return "How far the held match has drifted since press, short-term. Re-press to re-capture.";

    static const juce::StringArray rows {
        "Sample peak at the engine output", // PEAK OUT
        utf8 ("Stereo correlation \xe2\x80\x94 +1.0 mono, 0 decorrelated, \xe2\x88\x92"
              "1.0 out of phase"),                                                                                                   // CORR
        utf8 ("Sustained gain reduction \xe2\x80\x94 addressable with Composure"),                                                   // GR SLOW
        utf8 ("Peak-catching gain reduction \xe2\x80\x94 addressable with Grip"),                                                    // GR FAST
        "Peak gain reduction since last reset (click to reset)",                                                                     // GR MAX
        utf8 ("Final output trim \xe2\x80\x94 use available headroom or pull down for delivery"),                                    // TRIM
        "Sample peak after TRIM at the plugin output. Positive values mean the file is above 0 dBFS.",                               // TRIM PEAK
        "Inter-sample peak (true-peak) at the plugin output. Dot flashes if signal exceeds 0 dBFS. Click row to reset.",             // TP MAX
        utf8 ("Integrated loudness \xe2\x80\x94 the headline number"),                                                               // LUFS-I
        "Input minus output, integrated: negative when Zelna is adding loudness. What MATCH captures if you press now.",             // MATCH
        utf8 ("Short-term loudness \xe2\x80\x94 3 second window"),                                                                   // LUFS-S
        utf8 ("Momentary loudness \xe2\x80\x94 400 ms window"),                                                                      // LUFS-M
        utf8 ("Loudness range \xe2\x80\x94 long-term dynamic spread"),                                                               // LRA
        utf8 ("Peak-to-loudness ratio \xe2\x80\x94 a measure of dynamics"),                                                          // PLR
        "Reset all time-integrated readouts (input peaks, LUFS, LRA, TP MAX, GR MAX, TRIM PEAK)",                                    // the reset button
        "LFE channel sample peak. LFE bypasses the skyhook and is not stabilised; this is for monitoring only. Click row to reset.", // LFE PEAK
        "True-peak max-hold at plugin output, post-TRIM. Click to reset",                                                            // TP OUT
        "Measurement reference for LUFS and TP: current layout or 5.1 folddown for Atmos delivery",                                  // REF
        "Integrated loudness of the whole linked group. The program-level delivery number.",                                         // GROUP LUFS-I
        "Highest true peak across all linked instances. Use RESET to clear.",                                                        // GROUP TP MAX
        "Loudness range of the whole linked group."                                                                                  // GROUP LRA
    };
    jassert (rows.size() == loudnessPanelRowCount);

    return rows[row]; // empty beyond the rows
}

juce::String loudnessPanelCommit()
{
    return "Commit the current loudness match into TRIM. One press applies once.";
}

juce::StringArray loudnessPanel()
{
    juce::StringArray texts;

    for (int row = 0; row < loudnessPanelRowCount; ++row)
    {
        texts.add (loudnessPanelRow (row, false));

        if (row == loudnessPanelMatchRow)
            texts.add (loudnessPanelRow (row, true));
    }

    texts.add (loudnessPanelCommit());
    return texts;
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
    texts.addArray (loudnessPanel());
    texts.add (inputMeter());
    texts.add (grStrip());
    texts.addArray (knobs());

    for (int count : { 1, 99 })
        texts.addArray ({ keyLinkPooling (count), keyLinkNotPooling (count) });

    return texts;
}
} // namespace helpTexts

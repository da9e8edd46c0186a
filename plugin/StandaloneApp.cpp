// The Standalone application: JUCE's own, except that it refuses to start without a display.
// JUCE's standalone window reads the primary display while it is built and crashes when there
// is none (no X server), so the check comes before the window.
//
// The Standalone target is compiled with JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1, which hides
// JUCE's application class from its wrapper; this file includes it again to derive from it.
#undef JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
#define JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP 0
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterApp.cpp>

#include <cstdio>

namespace
{
class V19StandaloneApp final : public juce::StandaloneFilterApp
{
public:
    void initialise (const juce::String& commandLine) override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::fputs ("V19 Zelna needs a display: set DISPLAY (or WAYLAND_DISPLAY) to a running X server.\n",
                        stderr);
            setApplicationReturnValue (1);
            quit();
            return;
        }

        StandaloneFilterApp::initialise (commandLine);
    }
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (V19StandaloneApp)

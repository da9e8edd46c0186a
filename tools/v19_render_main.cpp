// v19-render: runs the real plug-in processor over a WAV file, as a host would in an offline
// render, and prints every meter readout as one JSON line at the end.
//
//   v19-render IN.wav OUT.wav [--set ID_OR_NAME=VALUE]... [--block N] [--layout NAME]
//              [--state-in FILE] [--preset FILE] [--state-out FILE]
#include "tools/render/RenderJob.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceSupport;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << render::usageText() << std::endl;
        return 0;
    }

    const auto parsed = render::parseArguments (args);
    if (parsed.error.isNotEmpty())
    {
        std::cerr << "v19-render: " << parsed.error << std::endl;
        return render::exitCodeFor (render::Failure::usage);
    }

    const auto result = render::run (parsed.options);
    if (result.failure != render::Failure::none)
    {
        std::cerr << "v19-render: " << result.error << std::endl;
        return render::exitCodeFor (result.failure);
    }

    std::cout << result.json << std::endl;
    return 0;
}

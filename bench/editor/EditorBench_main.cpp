// The editor benchmarks' main: JUCE's message manager and GUI support live for the whole run,
// which gets its own empty HOME (the editor reads and writes its preferences and the bank).
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

int main (int argc, char** argv)
{
    char home[] = "/tmp/v19-bench-home-XXXXXX";
    if (mkdtemp (home) == nullptr)
        return 1;
    setenv ("HOME", home, 1);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME" })
        unsetenv (name);

    benchmark::Initialize (&argc, argv);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return 0;
}

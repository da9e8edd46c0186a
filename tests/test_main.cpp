// One main for all unit tests: JUCE's message manager and GUI support live for the whole run.
// The run also gets its own empty HOME, so a test binary started by hand can never read or
// write the developer's settings or preset bank (CTest already gives each test a fresh one).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

int main (int argc, char** argv)
{
    char home[] = "/tmp/v19-test-run-XXXXXX";

    if (mkdtemp (home) == nullptr)
        return 1;

    setenv ("HOME", home, 1);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME" })
        unsetenv (name);

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}

#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
struct ProcessResult
{
    int exitCode = -1;
    juce::String out, err;
};

// Runs a program with an argument list (no shell) and waits for it; stdout and stderr are
// captured separately.
ProcessResult runProcess (const juce::StringArray& argv);

// A program built beside the tests (for example "v19-render").
juce::File builtProgram (const juce::String& name);
} // namespace testing_support

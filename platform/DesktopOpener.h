#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Opening documents, folders and web pages with the user's desktop: xdg-open, started with an
// argument list (never a shell), so no character of a path is ever interpreted, and the target
// is handed over as data: a program file is opened like any document, never run. Message
// thread.
namespace platform
{
// Starts one program with these arguments (the first is the program); true when it started.
using ProcessLauncher = std::function<bool (const juce::StringArray& arguments)>;

// Opens an existing file or folder by its absolute path. False when the path is empty, not
// absolute or names nothing, or xdg-open could not be started.
bool openInDesktop (const juce::File& fileOrFolder);

// Opens an http or https address in the user's web browser; other schemes are refused.
bool openWebPage (const juce::URL& page);

// The launcher used outside tests: juce::ChildProcess, not waited for. Started processes are
// kept and reaped as they finish, at the next start.
bool startDetachedProcess (const juce::StringArray& arguments);

// Waits up to `timeoutMs` for every process started by startDetachedProcess to end and
// reaps them. True when none is left running.
bool waitForStartedProcesses (int timeoutMs);

// Tests: while one lives, openInDesktop and openWebPage hand their arguments to `launcher`
// instead of starting anything.
class ScopedProcessLauncher
{
public:
    explicit ScopedProcessLauncher (ProcessLauncher launcher);
    ~ScopedProcessLauncher();

    ScopedProcessLauncher (const ScopedProcessLauncher&) = delete;
    ScopedProcessLauncher& operator= (const ScopedProcessLauncher&) = delete;

private:
    ProcessLauncher previous;
};

// Tests: records every argument list and starts nothing.
struct LaunchRecorder
{
    std::vector<juce::StringArray> launches;
    bool startsSucceed = true;

    ProcessLauncher launcher()
    {
        return [this] (const juce::StringArray& arguments) {
            launches.push_back (arguments);
            return startsSucceed;
        };
    }
};
} // namespace platform

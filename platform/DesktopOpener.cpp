#include "platform/DesktopOpener.h"

#include <memory>
#include <mutex>

namespace platform
{
namespace
{
const char* const desktopOpenProgram = "xdg-open";

struct StartedProcesses
{
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    // isRunning() reaps a child that has ended (waitpid), so it leaves no zombie behind.
    void reapFinished()
    {
        running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                       running.end());
    }
};

StartedProcesses& startedProcesses()
{
    static StartedProcesses processes;
    return processes;
}

ProcessLauncher& currentLauncher()
{
    static ProcessLauncher launcher;
    return launcher;
}

bool launch (const juce::String& target)
{
    // ChildProcess drops empty arguments, and xdg-open would take a leading "-" as an option.
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;

    const juce::StringArray arguments { desktopOpenProgram, target };

    if (const auto& launcher = currentLauncher())
        return launcher (arguments);

    return startDetachedProcess (arguments);
}
} // namespace

bool openInDesktop (const juce::File& fileOrFolder)
{
    const auto path = fileOrFolder.getFullPathName();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! fileOrFolder.exists())
        return false;

    return launch (path);
}

bool openWebPage (const juce::URL& page)
{
    const auto address = page.toString (true);
    const auto scheme = address.upToFirstOccurrenceOf (":", false, false).toLowerCase();

    if (! page.isWellFormed() || (scheme != "http" && scheme != "https"))
        return false;

    return launch (address);
}

bool startDetachedProcess (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    auto& processes = startedProcesses();
    const std::lock_guard<std::mutex> lock (processes.mutex);
    processes.reapFinished();

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (arguments, 0))
        return false;

    processes.running.push_back (std::move (process));
    return true;
}

bool waitForStartedProcesses (int timeoutMs)
{
    auto& processes = startedProcesses();
    const std::lock_guard<std::mutex> lock (processes.mutex);

    for (auto& process : processes.running)
        process->waitForProcessToFinish (timeoutMs);

    processes.reapFinished();
    return processes.running.empty();
}

ScopedProcessLauncher::ScopedProcessLauncher (ProcessLauncher launcher)
    : previous (std::exchange (currentLauncher(), std::move (launcher)))
{
}

ScopedProcessLauncher::~ScopedProcessLauncher() { currentLauncher() = std::move (previous); }
} // namespace platform

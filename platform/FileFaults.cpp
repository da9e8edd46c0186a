#include "platform/FileFaults.h"
#include "platform/detail/SystemCalls.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform
{
struct FaultRegistry
{
    static FaultRegistry& get()
    {
        static FaultRegistry registry;
        return registry;
    }

    void add (ScopedFileFault* fault)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        faults.push_back (fault);
        installed.store ((int) faults.size(), std::memory_order_release);
    }

    void remove (ScopedFileFault* fault)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        faults.erase (std::remove (faults.begin(), faults.end(), fault), faults.end());
        installed.store ((int) faults.size(), std::memory_order_release);
    }

    int errorFor (FileOp op, const char* path)
    {
        if (installed.load (std::memory_order_relaxed) == 0)
            return 0;

        const std::lock_guard<std::mutex> lock (mutex);
        const juce::String fullPath (juce::CharPointer_UTF8 (path != nullptr ? path : ""));

        for (auto* fault : faults)
        {
            if (fault->op != op || fault->remaining == 0 || ! fault->matches (fullPath))
                continue;

            if (fault->remaining > 0)
                --fault->remaining;

            ++fault->failed;
            return fault->errorNumber;
        }

        return 0;
    }

    std::atomic<int> installed { 0 };
    std::mutex mutex;
    std::vector<ScopedFileFault*> faults;
};

ScopedFileFault::ScopedFileFault (FileOp opToFail, PathMatch matcher, int error, int times)
    : op (opToFail), matches (std::move (matcher)), errorNumber (error != 0 ? error : EIO), remaining (times)
{
    FaultRegistry::get().add (this);
}

ScopedFileFault::~ScopedFileFault() { FaultRegistry::get().remove (this); }

int ScopedFileFault::failures() const noexcept
{
    const std::lock_guard<std::mutex> lock (FaultRegistry::get().mutex);
    return failed;
}

ScopedFileFault::PathMatch ScopedFileFault::exactly (const juce::File& path)
{
    return [full = path.getFullPathName()] (const juce::String& p) { return p == full; };
}

ScopedFileFault::PathMatch ScopedFileFault::folderAndChildren (const juce::File& folder)
{
    return [folder] (const juce::String& p) {
        const juce::File file (p);
        return file == folder || file.getParentDirectory() == folder;
    };
}

ScopedFileFault::PathMatch ScopedFileFault::anyPath()
{
    return [] (const juce::String&) { return true; };
}

int sys::injectedError (FileOp op, const char* path) { return FaultRegistry::get().errorFor (op, path); }
} // namespace platform

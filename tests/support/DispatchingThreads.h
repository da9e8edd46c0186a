#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace testing_support
{
// Threads that a test waits for on the message thread while it keeps dispatching, as a host's
// message thread does: a processor destroyed on one of them parks the message thread first,
// which a plain join() there would never allow. Call from the message thread.
class DispatchingThreads
{
public:
    DispatchingThreads() = default;
    ~DispatchingThreads() { joinAll(); }

    void start (std::function<void()> work)
    {
        threads.emplace_back ([this, work = std::move (work)] {
            work();
            ++finished;
        });
    }

    void joinAll()
    {
        while (finished.load() < (int) threads.size())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        for (auto& thread : threads)
            thread.join();

        threads.clear();
        finished = 0;
    }

    DispatchingThreads (const DispatchingThreads&) = delete;
    DispatchingThreads& operator= (const DispatchingThreads&) = delete;

private:
    std::vector<std::thread> threads;
    std::atomic<int> finished { 0 };
};
} // namespace testing_support

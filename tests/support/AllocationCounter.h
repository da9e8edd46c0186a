#pragma once

// Counts heap allocations made on the current thread while a ScopedAllocationCount lives.
// The test binary replaces the global operator new (every form); outside sanitizer builds it
// also counts malloc, calloc and realloc, which JUCE's buffers use. Nothing changes for code
// outside a scope or on other threads.
namespace testing_support
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    // Allocations on this thread since the scope began.
    long count() const;

    // True when malloc and friends are counted too, not only operator new.
    static bool countsMalloc();

private:
    long start;
};
} // namespace testing_support

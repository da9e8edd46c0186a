#pragma once

#include "platform/FileResult.h"

// "Read-only" (locked) files. Decided by the owner's write bit as well as by access(W_OK), so a
// locked file is locked for root too (root writes through every permission bit) and the locked
// paths behave alike on every machine. Any thread; no state.
namespace platform
{
// True when something exists at `path` (links followed) and its owner write bit is clear or
// access() denies writing. False when nothing is there.
bool isReadOnly (const juce::File& path);

// Sets the owner write bit (chmod u+w) and nothing else: group and world write stay as they
// were. Success also when the bit is already set.
FileResult clearReadOnly (const juce::File& path);
} // namespace platform

#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// JUCE's binary XML container, the form of preset files and of the host's state blob:
// "VC2!", the 32-bit little-endian length n of the XML text, n bytes of single-line UTF-8 XML
// (declaration first), one zero byte. Pure; any thread.

// The container for an element, as JUCE's AudioProcessor::copyXmlToBinary writes it.
juce::MemoryBlock xmlToBlob (const juce::XmlElement& xml);

// The element in a container from outside (a file, the host), or null. Refuses an empty blob,
// one above maxBytes and one that xmlNestingDepth puts above maxXmlNestingDepth (or marks as
// unsafe) before JUCE parses anything; then reads as JUCE's getXmlFromBinary does (wrong magic,
// a length of 0 or with its top bit set, or XML that does not parse give null).
std::unique_ptr<juce::XmlElement> xmlFromGuardedBlob (const void* data, size_t size, size_t maxBytes);

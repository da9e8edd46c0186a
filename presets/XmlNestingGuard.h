#pragma once

#include <limits>

// The guard that runs before JUCE's XML parser sees outside bytes (preset files, the host's
// state blob). JUCE's parser recurses once per element level and has no depth limit, so a
// crafted file of a few hundred kilobytes can overflow the stack.
//
// xmlNestingDepth gives an upper bound of the element depth that JUCE's parser would reach on
// these bytes. It accepts either a binary XML blob ("VC2!" header: only the XML text that JUCE
// would parse is scanned) or plain XML text, and follows the parser's own reading: comments,
// processing instructions and CDATA are skipped, quoted attribute values are tracked, a level
// is left at "</" and at the "/>" that closes a start tag; every other way JUCE could open an
// element counts as one. Text that the parser must never see gives unsafeXmlDepth: a DOCTYPE
// (JUCE expands its entities into elements), a processing instruction after the first element
// (JUCE's reader can loop forever on one followed by text), malformed UTF-8 (JUCE's decoder turns overlong
// forms into markup and can run past the end) and an "&" that is not a complete character
// reference (JUCE skips to the next ";" and loses track of the structure). JUCE never writes
// any of these. Pure; any thread.
constexpr int maxXmlNestingDepth = 64;
constexpr int unsafeXmlDepth = std::numeric_limits<int>::max();

int xmlNestingDepth (const char* bytes, int length);

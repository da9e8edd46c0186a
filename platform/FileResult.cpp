#include "platform/FileResult.h"

#include <cstring>

namespace platform
{
juce::String FileResult::describe() const
{
    if (ok())
        return {};

    char buffer[256] {};
    // GNU strerror_r returns the text, which may or may not live in `buffer`.
    const char* text = ::strerror_r (error, buffer, sizeof (buffer));
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace platform

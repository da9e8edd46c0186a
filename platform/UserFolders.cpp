#include "platform/UserFolders.h"

namespace platform
{
namespace
{
// JUCE builds these folders from "~": with no home at all that expands to nothing, and the
// folder would land under "/".
juce::File specialFolder (juce::File::SpecialLocationType type)
{
    return homeFolder() != juce::File() ? juce::File::getSpecialLocation (type) : juce::File();
}
} // namespace

juce::File homeFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home.getFullPathName().isNotEmpty() ? home : juce::File();
}

juce::File documentsFolder() { return specialFolder (juce::File::userDocumentsDirectory); }

juce::File applicationDataFolder() { return specialFolder (juce::File::userApplicationDataDirectory); }
} // namespace platform

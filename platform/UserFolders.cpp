#include "platform/UserFolders.h"

namespace platform
{
namespace
{
// JUCE builds these folders from "~": with no home at all that expands to nothing, and the
// folder would land under "/".
bool hasHome()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().isNotEmpty();
}

juce::File specialFolder (juce::File::SpecialLocationType type)
{
    return hasHome() ? juce::File::getSpecialLocation (type) : juce::File();
}
} // namespace

juce::File documentsFolder() { return specialFolder (juce::File::userDocumentsDirectory); }

juce::File applicationDataFolder() { return specialFolder (juce::File::userApplicationDataDirectory); }
} // namespace platform

#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "platform/FolderWalk.h"

// Every folder and every file's bytes below a root, to show that a refused or failed operation
// left the bank exactly as it was.
struct BankTreeSnapshot
{
    std::map<juce::String, juce::MemoryBlock> files; // relative path -> bytes
    juce::StringArray folders;                       // relative paths

    static BankTreeSnapshot of (const juce::File& root)
    {
        BankTreeSnapshot snapshot;
        platform::walkFolder (root, [&] (const platform::FolderEntry& entry)
        {
            const auto relative = entry.file.getRelativePathFrom (root);
            if (entry.isFolder)
                snapshot.folders.add (relative);
            else
                entry.file.loadFileAsData (snapshot.files[relative]);
            return platform::WalkStep::carryOn;
        });
        snapshot.folders.sort (false);
        return snapshot;
    }

    bool operator== (const BankTreeSnapshot& other) const { return files == other.files && folders == other.folders; }

    // The differences, for a failure message.
    juce::String differencesFrom (const BankTreeSnapshot& other) const
    {
        juce::StringArray lines;
        for (const auto& [path, bytes] : files)
            if (auto it = other.files.find (path); it == other.files.end())
                lines.add ("only before: " + path);
            else if (it->second != bytes)
                lines.add ("changed: " + path);
        for (const auto& [path, bytes] : other.files)
            if (files.count (path) == 0)
                lines.add ("only after: " + path);
        if (folders != other.folders)
            lines.add ("folders: " + folders.joinIntoString (", ") + " -> " + other.folders.joinIntoString (", "));
        return lines.joinIntoString ("\n");
    }
};

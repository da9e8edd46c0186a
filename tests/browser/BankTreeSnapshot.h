#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

#include "platform/FolderWalk.h"

// Every folder and every file's bytes below a root (hidden ones too, links not followed), to
// show that a refused or failed operation left the disk exactly as it was: nothing changed,
// nothing added, nothing left over. Bytes are kept as std::string: copying an empty
// juce::MemoryBlock reads from a null pointer.
struct BankTreeSnapshot
{
    std::map<juce::String, std::string> files; // relative path -> bytes
    juce::StringArray folders;                 // relative paths

    static BankTreeSnapshot of (const juce::File& root)
    {
        BankTreeSnapshot snapshot;
        snapshot.add (root, {});
        return snapshot;
    }

    // Adds everything below `root`, each relative path preceded by `prefix`.
    void add (const juce::File& root, const juce::String& prefix)
    {
        platform::walkFolder (root, [&] (const platform::FolderEntry& entry) {
            const auto relative = prefix + entry.file.getRelativePathFrom (root);
            if (entry.isFolder)
                folders.add (relative);
            else
            {
                juce::MemoryBlock bytes;
                entry.file.loadFileAsData (bytes);
                files[relative] = bytes.isEmpty() ? std::string()
                                                  : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
            }
            return platform::WalkStep::carryOn;
        });
        folders.sort (false);
    }

    // Every file's relative path, in order.
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& [name, bytes] : files)
            names.add (name);
        return names;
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

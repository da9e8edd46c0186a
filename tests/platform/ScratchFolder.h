#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

// A fresh empty folder for one test, removed with everything in it afterwards.
struct ScratchFolder
{
    ScratchFolder() : folder (makeUniqueFolder()) {}

    ~ScratchFolder()
    {
        // Tests lock files and folders: unlock so that the clean-up can remove them.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            entry.getFile().setReadOnly (false);
        folder.deleteRecursively (false);
    }

    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    juce::File folder;

private:
    // mkdtemp: test processes run in parallel, and a name that merely did not exist yet races.
    static juce::File makeUniqueFolder()
    {
        char pattern[] = "/tmp/v19-platform-test-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        return made != nullptr ? juce::File (made) : juce::File();
    }
};

inline juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

inline juce::String contentsOf (const juce::File& f) { return f.loadFileAsString(); }

// Names in `folder`, sorted, so a test can see that nothing else was left behind.
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

// Points HOME somewhere else for one test and restores it afterwards, so a test that needs a
// home of its own never touches the real one, even when the tests run in one process.
struct ScopedHome
{
    explicit ScopedHome (const juce::String& newHome)
    {
        if (const char* old = ::getenv ("HOME"))
            previous = old, hadHome = true;
        ::setenv ("HOME", newHome.toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (hadHome)
            ::setenv ("HOME", previous.c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

    std::string previous;
    bool hadHome = false;
};

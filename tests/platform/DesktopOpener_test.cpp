#include "platform/DesktopOpener.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>

using namespace platform;

TEST (DesktopOpener, HandsThePathOverAsOneArgumentWhateverItHolds)
{
    ScratchFolder scratch;
    const juce::StringArray awkwardNames { "it's \"quoted\".pdf", "$HOME and ${PATH}.pdf", "`touch pwned`.pdf",
                                           "a;b|c&d > e.pdf", "new\nline *.pdf", "$(reboot)" };
    LaunchRecorder recorder;
    const ScopedProcessLauncher recording (recorder.launcher());

    for (const auto& name : awkwardNames)
    {
        const auto file = scratch.file (name);
        ASSERT_TRUE (file.create()) << name;
        EXPECT_TRUE (openInDesktop (file));
        ASSERT_FALSE (recorder.launches.empty());
        EXPECT_EQ (recorder.launches.back(), juce::StringArray ("xdg-open", file.getFullPathName()));
    }

    EXPECT_EQ (recorder.launches.size(), (size_t) awkwardNames.size());
}

TEST (DesktopOpener, OpensFoldersAndRefusesWhatIsNotThere)
{
    ScratchFolder scratch;
    LaunchRecorder recorder;
    const ScopedProcessLauncher recording (recorder.launcher());

    EXPECT_TRUE (openInDesktop (scratch.folder));
    EXPECT_FALSE (openInDesktop (scratch.file ("missing.pdf")));
    EXPECT_FALSE (openInDesktop (juce::File()));
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0][1], scratch.folder.getFullPathName());

    recorder.startsSucceed = false;
    EXPECT_FALSE (openInDesktop (scratch.folder));
}

TEST (DesktopOpener, OpensOnlyWebAddresses)
{
    LaunchRecorder recorder;
    const ScopedProcessLauncher recording (recorder.launcher());

    EXPECT_TRUE (openWebPage (juce::URL ("https://quenmar.audio/v19_zelna_quick_guide/")));
    const juce::URL withQuery ("HTTP://example.com/a?b=c&d=$e");
    EXPECT_TRUE (openWebPage (withQuery));
    EXPECT_FALSE (openWebPage (juce::URL ("file:///etc/passwd")));
    EXPECT_FALSE (openWebPage (juce::URL ("--help")));
    EXPECT_FALSE (openWebPage (juce::URL()));

    ASSERT_EQ (recorder.launches.size(), 2u);
    EXPECT_EQ (recorder.launches[0], juce::StringArray ("xdg-open", "https://quenmar.audio/v19_zelna_quick_guide/"));
    EXPECT_EQ (recorder.launches[1], juce::StringArray ("xdg-open", withQuery.toString (true)));
}

// The real launcher, with a stand-in xdg-open first in PATH that writes down what it was given.
// An executable file is handed to it as data: the file itself never runs. (JUCE writes "\r\n"
// line ends unless told otherwise, and a shebang line ending in "\r" names no interpreter.)
TEST (DesktopOpener, AnExecutableFileIsOpenedNeverRun)
{
    ScratchFolder scratch;
    const auto bin = scratch.file ("bin");
    const auto record = scratch.file ("xdg-open-arguments");
    const auto ranMarker = scratch.file ("the-script-ran");

    const auto fakeOpener = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (bin.createDirectory());
    ASSERT_TRUE (fakeOpener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_EQ (::chmod (fakeOpener.getFullPathName().toRawUTF8(), 0755), 0);

    const auto script = scratch.file ("run me $(id) `id`.sh");
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\ntouch '" + ranMarker.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_EQ (::chmod (script.getFullPathName().toRawUTF8(), 0755), 0);

    const std::string oldPath = ::getenv ("PATH") != nullptr ? ::getenv ("PATH") : "";
    ::setenv ("PATH", (bin.getFullPathName() + ":" + juce::String (oldPath)).toRawUTF8(), 1);
    const bool opened = openInDesktop (script);
    const bool finished = waitForStartedProcesses (30000);
    ::setenv ("PATH", oldPath.c_str(), 1);

    ASSERT_TRUE (opened);
    ASSERT_TRUE (finished);
    juce::StringArray lines;
    record.readLines (lines);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], script.getFullPathName());
    EXPECT_FALSE (ranMarker.exists());
}

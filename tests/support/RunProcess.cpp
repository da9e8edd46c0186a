#include "tests/support/RunProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support
{
ProcessResult runProcess (const juce::StringArray& argv)
{
    ProcessResult result;
    auto outFile = juce::File::createTempFile (".out");
    auto errFile = juce::File::createTempFile (".err");

    std::vector<std::string> storage;
    for (const auto& a : argv)
        storage.push_back (a.toStdString());
    std::vector<char*> args;
    for (auto& s : storage)
        args.push_back (s.data());
    args.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    pid_t pid = 0;
    if (posix_spawn (&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
    {
        int status = 0;
        if (waitpid (pid, &status, 0) == pid && WIFEXITED (status))
            result.exitCode = WEXITSTATUS (status);
    }
    posix_spawn_file_actions_destroy (&actions);

    result.out = outFile.loadFileAsString();
    result.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return result;
}

juce::File builtProgram (const juce::String& name)
{
    return juce::File (V19_BUILD_DIR).getChildFile (name);
}
} // namespace testing_support

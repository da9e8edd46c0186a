// Runs JUCE's LV2 turtle dump inside a throw-away HOME and without a display, so that the
// build's post-build step can never write into the builder's preset bank or settings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

int juceLv2DumpMain (int argc, const char** argv);

int main (int argc, const char** argv)
{
    char folder[] = "/tmp/v19-lv2-helper-XXXXXX";
    if (mkdtemp (folder) == nullptr)
    {
        std::perror ("mkdtemp");
        return 1;
    }

    setenv ("HOME", folder, 1);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY" })
        unsetenv (name);

    const int result = juceLv2DumpMain (argc, argv);

    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return result;
}

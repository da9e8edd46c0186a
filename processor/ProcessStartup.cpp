#include "processor/ProcessStartup.h"
#include "presets/FavouritesMigration.h"
#include "processor/GlobalSettings.h"

#include <atomic>
#include <mutex>

namespace
{
std::once_flag settingsFilesOnce, favouritesOnce, uiSettingsOnce;
std::atomic<int> settingsFilesRuns { 0 }, favouritesRuns { 0 }, uiSettingsRuns { 0 };
} // namespace

void runOncePerProcessSteps()
{
    std::call_once (settingsFilesOnce, [] { migrateSettingsFiles(); ++settingsFilesRuns; });
    std::call_once (favouritesOnce, [] { migrateFavourites(); ++favouritesRuns; });
    std::call_once (uiSettingsOnce, [] { loadGlobalUiSettings(); ++uiSettingsRuns; });
}

ProcessStartupRuns getProcessStartupRuns() noexcept
{
    return { settingsFilesRuns.load(), favouritesRuns.load(), uiSettingsRuns.load() };
}

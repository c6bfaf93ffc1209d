#pragma once

#include "core/build_settings.h"

// Puts the process's settings in force with one change, the others as they are.
template <typename Change> void changeSettings(Change &&change) {
    BuildSettings settings = BuildSettings::current();
    change(settings);
    BuildSettings::install(settings);
}

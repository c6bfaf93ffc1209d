#pragma once

#include <QWidget>

#include <functional>

// Wiring of the service layer that start-up does once, before the first screen.
namespace ServiceSetup {
// Installs the failure pattern of every catch-all (fault report, then "Something went wrong")
// and the splash screen that unauthorised answers show.
void install(std::function<QWidget *()> splashScreenFactory = {});
} // namespace ServiceSetup

#pragma once

// Wiring of the service layer that start-up does once, before the first screen.
namespace ServiceSetup {
// Installs the failure pattern of every catch-all (a fault report sent without waiting, then
// the notice the caller asked for) and the build's extra certificate authorities.
void install();
} // namespace ServiceSetup

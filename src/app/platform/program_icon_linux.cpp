/*
 * Returns an empty icon, since the desktop entry names it.
 */
#include "platform/program_icon.h"

QIcon ProgramIcon::load() {
    return {};
}

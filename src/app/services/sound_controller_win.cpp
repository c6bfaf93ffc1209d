#include "services/sound_controller.h"

#include <windows.h>

#include <mmsystem.h>

void SoundController::play(const QString &file) {
    // Asynchronous, and silent rather than the system's default beep when the file is missing.
    PlaySoundW(reinterpret_cast<LPCWSTR>(file.utf16()), nullptr,
               SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

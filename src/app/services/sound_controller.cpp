/*
 * Reads the sound setting on every call before handing the file to play.
 */
#include "services/sound_controller.h"

#include "core/assets.h"
#include "services/preference_store.h"

void SoundController::playSound() {
    if (!PreferenceStore::readSetting(AppSetting::Sound)) return;
    play(Assets::path(QStringLiteral("assets/sounds/copy.wav")));
}

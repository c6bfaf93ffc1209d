#include "services/sound_controller.h"

#include "core/assets.h"
#include "services/preference_store.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

QSoundEffect *SoundController::s_audioPlayer = nullptr;

QSoundEffect *SoundController::audioPlayer() { return s_audioPlayer; }

void SoundController::playSound() {
    if (!PreferenceStore::readSetting(AppSetting::Sound)) return;
    if (!s_audioPlayer) {
        // Created on first use: the audio back-end is not worth loading for users without sound.
        s_audioPlayer = new QSoundEffect(QCoreApplication::instance());
        s_audioPlayer->setSource(
            QUrl::fromLocalFile(Assets::path(QStringLiteral("assets/sounds/copy.wav"))));
    }
    s_audioPlayer->play();
}

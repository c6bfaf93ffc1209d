#include "services/sound_controller.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

void SoundController::play(const QString &file) {
    // Created on first use: the audio back-end is not worth loading for users without sound.
    static QSoundEffect *player = [&file] {
        auto *effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(file));
        return effect;
    }();
    player->play();
}

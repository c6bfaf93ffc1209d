#pragma once

class QSoundEffect;

// The copy sound, played after a successful upload when the sound setting is on.
class SoundController {
public:
    static void playSound();
    // The one player, created on first use (null until then).
    static QSoundEffect *audioPlayer();

private:
    static QSoundEffect *s_audioPlayer;
};

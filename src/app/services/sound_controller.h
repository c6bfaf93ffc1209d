#pragma once

#include <QString>

// The copy sound, played after a successful upload when the sound setting is on.
class SoundController {
  public:
    static void playSound();

  private:
    // The system's own player: Qt Multimedia on Linux, the Windows sound player on Windows.
    // Neither is loaded before the first sound.
    static void play(const QString &file);
};

#pragma once
// Wave playback for the program's sound signals: asynchronous, a new sound
// cuts the one still playing, a missing file or a machine without an audio
// device stays silent. Never a default beep, never an error.
#include <QString>

namespace ui {

// Plays a wave file (relative paths from the working directory).
void playSound(const QString& path);
void stopSound();

} // namespace ui

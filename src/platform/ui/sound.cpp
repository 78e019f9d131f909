/*
 * Plays one sound file at a time through a single QSoundEffect made on first use. The old sound is
 * stopped before the path is checked, so a blank or unreadable path still silences it.
 */
#include "platform/ui/sound.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

namespace {

// The application object owns the player; once it has deleted it, this pointer reads null instead
// of dangling.
QPointer<QSoundEffect> g_player;

QSoundEffect* player() {
    if (!g_player && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        g_player = new QSoundEffect(QCoreApplication::instance());
    return g_player;
}

} // namespace

void stopSound() {
    if (g_player) g_player->stop();
}

void playSound(const QString& path) {
    stopSound();
    const QFileInfo file(path);
    if (path.trimmed().isEmpty() || !file.isFile() || !file.isReadable()) return;
    QSoundEffect* p = player();
    if (!p) return;
    p->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    p->play();
}

} // namespace ui

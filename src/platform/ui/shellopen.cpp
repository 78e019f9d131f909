/*
 * Decides whether a target may be handed to the desktop, and hands it over if so. shellOpenUrl
 * does the judging: text without a scheme and file URLs go through localFileUrl, web and mail
 * links are checked by their form, and other schemes give an empty URL. isShellOpenAllowed and
 * shellOpen both go by that result, where an invalid URL means refused.
 */
#include "platform/ui/shellopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace ui {

namespace {

UrlOpener g_opener;

// Files that the desktop would run rather than show.
bool isLaunchable(const QFileInfo& file) {
    static const QStringList kRun = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),      QStringLiteral("lnk"),
        QStringLiteral("url"), QStringLiteral("ps1"), QStringLiteral("vbs"),      QStringLiteral("vbe"),
        QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"),      QStringLiteral("hta"),
        QStringLiteral("jar"), QStringLiteral("sh"),  QStringLiteral("desktop"),  QStringLiteral("app"),
        QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"), QStringLiteral("py"),
        QStringLiteral("pl"),  QStringLiteral("cpl"), QStringLiteral("reg"),      QStringLiteral("dll")};
    // The permission catches executables whatever their name, the list catches the rest by the
    // part after the last dot: "report.pdf.EXE" has the suffix "EXE" and is refused.
    return file.isExecutable() || kRun.contains(file.suffix(), Qt::CaseInsensitive);
}

QUrl localFileUrl(const QString& path) {
    // A relative path is taken from the working directory. The isFile() test below turns folders
    // away as well.
    const QFileInfo file(QDir::current(), path);
    if (!file.exists() || !file.isFile() || isLaunchable(file)) return QUrl();
    // A link is judged by what it points to.
    const QFileInfo real(file.canonicalFilePath());
    // Covers a link called "notes.txt" that leads to a script. The URL is built from the resolved
    // file, so the desktop is given the link's target and not the link.
    if (!real.isFile() || isLaunchable(real)) return QUrl();
    return QUrl::fromLocalFile(real.absoluteFilePath());
}

} // namespace

QUrl shellOpenUrl(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty() || t.contains(QChar(0))) return QUrl();
    // "C:/x" and "/x" are paths; a scheme has at least two letters.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    // A file name with a colon can match too: "notes:1.txt" has the scheme "notes" and ends in the
    // empty URL at the bottom, even when such a file exists.
    const auto m = scheme.match(t);
    if (!m.hasMatch()) return localFileUrl(t);
    const QString kind = m.captured(1).toLower();
    // Strict parsing makes malformed text invalid, where the tolerant mode would try to repair it.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid()) return QUrl();
    if (kind == QLatin1String("http") || kind == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (kind == QLatin1String("mailto")) return url.path().isEmpty() ? QUrl() : url;
    // A file URL that names a host is refused; a local one passes the same checks as a plain path.
    if (kind == QLatin1String("file") && url.isLocalFile() && url.host().isEmpty())
        return localFileUrl(url.toLocalFile());
    return QUrl();
}

bool isShellOpenAllowed(const QString& target) {
    return shellOpenUrl(target).isValid();
}

bool shellOpen(const QString& target) {
    const QUrl url = shellOpenUrl(target);
    if (!url.isValid()) return false;
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener opener) {
    return std::exchange(g_opener, std::move(opener));
}

} // namespace ui

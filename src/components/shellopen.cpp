/*
 * Stands before the UI layer's shell opening and keeps links and files apart: each opener refuses
 * what belongs to the other. allowedLinkUrl decides for both, so the list of schemes lives there
 * alone.
 */
#include "components/shellopen.h"

#include "platform/ui/shellopen.h"

namespace rlib {

namespace {

QString unquoted(QString s) {
    s = s.trimmed();
    // The length check keeps a single quote mark from matching itself as a pair.
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
        s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

} // namespace

QUrl allowedLinkUrl(const QString& link) {
    const QString text = unquoted(link);
    // The scheme must start the text: "xhttp://" or a path holding "http://" is refused.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") return QUrl();
    return ui::shellOpenUrl(text);
}

bool isAllowedLink(const QString& link) {
    return allowedLinkUrl(link).isValid();
}

bool shellOpenLink(const QString& link) {
    if (!isAllowedLink(link)) return false;
    // Passes on the same unquoted text that allowedLinkUrl has checked.
    return ui::shellOpen(unquoted(link));
}

bool shellOpenFile(const QString& path) {
    if (path.isEmpty() || allowedLinkUrl(path).isValid()) return false;
    const QUrl url = ui::shellOpenUrl(path);
    return url.isValid() && url.isLocalFile() && ui::shellOpen(path);
}

} // namespace rlib

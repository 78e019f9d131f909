#include "platform/ui/filenameedit.h"

#include "platform/ui/modal.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

FileNameEdit::FileNameEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, &FileNameEdit::fileNameChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &FileNameEdit::editingFinished);
    connect(m_button, &QToolButton::clicked, this, [this] { browse(); });
}

QString FileNameEdit::fileName() const {
    return m_edit->text();
}

void FileNameEdit::setFileName(const QString& name) {
    m_edit->setText(name);
}

bool FileNameEdit::browse() {
    QString dir = m_initialDir;
    if (!fileName().isEmpty()) dir = QFileInfo(fileName()).absoluteFilePath();
    const QString chosen = chooseOpenFile(m_title, dir, qtFilter(m_filter));
    if (chosen.isEmpty()) return false;
    setFileName(chosen);
    emit fileNameChanged(chosen);
    return true;
}

QString FileNameEdit::qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of each entry.
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace ui

#include "moc_filenameedit.cpp"

#include "components/propsave/custompropsave.h"

#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"

#include <QWidget>

namespace {

const char* const kOwnerProperty = "propSaveOwner";

bool isOwnerFrame(const QObject* o) {
    return o && o->property(kOwnerProperty).toBool();
}

QObject* findDescendant(const QObject* root, const QString& name) {
    if (!root) return nullptr;
    for (QObject* child : root->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
        if (QObject* found = findDescendant(child, name)) return found;
    }
    return nullptr;
}

} // namespace

TCustomPropSave::TCustomPropSave(QObject* owner) : QObject(owner) {}

TPropSaveMain* TCustomPropSave::PropSaveMain() const {
    return static_cast<TPropSaveMain*>(m_main.data());
}
void TCustomPropSave::setPropSaveMain(TPropSaveMain* main) {
    m_main = main;
}

void TCustomPropSave::markAsOwner(QObject* container) {
    container->setProperty(kOwnerProperty, true);
}

QObject* TCustomPropSave::lookupOwner() const {
    if (m_main) return PropSaveMain()->parent();
    return parent();
}

QString TCustomPropSave::GetKey(QObject* component) const {
    if (!component || component->objectName().isEmpty()) return QString();
    const QString formKey = m_main ? PropSaveMain()->GetFormKey() : QString();
    if (OnGetKeyString) {
        QString key = formKey;
        OnGetKeyString(component, key);
        return key;
    }
    QString key = component->objectName();
    const QObject* form = m_main ? PropSaveMain()->OwnForm() : nullptr;
    for (QObject* p = component->parent(); p && p != form; p = p->parent())
        if (isOwnerFrame(p)) key = p->objectName() + u'.' + key;
    return formKey + u'.' + key;
}

QObject* TCustomPropSave::findComponent(const QString& name) const {
    QObject* owner = lookupOwner();
    QStringList parts = name.split(u'.');
    const QString last = parts.takeLast();
    QObject* base = owner;
    for (const QString& part : parts) {
        base = findDescendant(owner, part);
        if (!base) return nullptr;
    }
    return findDescendant(base, last);
}

void TCustomPropSave::ProcComps(TPropSaveAction action) {
    m_errors.clear();
    if (Disable) return;
    for (const QString& entry : Components) {
        QString name = entry.trimmed();
        if (name.isEmpty()) continue;
        const bool recursive = name.endsWith(QStringLiteral(".*"));
        if (recursive) name.chop(2);
        QObject* found = findComponent(name);
        if (!found && recursive && lookupOwner() &&
            lookupOwner()->objectName().compare(name, Qt::CaseInsensitive) == 0)
            found = lookupOwner();
        if (!found) {
            if (recursive) continue;
            const QString msg =
                QStringLiteral("CustomPropSave: component \"%1\" not found. (PropSaveMain)").arg(entry);
            m_errors << msg;
            qWarning("%s", qPrintable(msg));
            continue;
        }
        ProcessOneComponent(found, recursive, action);
    }
}

void TCustomPropSave::ProcessOneComponent(QObject* component, bool recursive, TPropSaveAction action) {
    const QString name = component->objectName();
    auto* widget = qobject_cast<QWidget*>(component);
    // Qt's own inner widgets ("qt_scrollarea_viewport", ...) are passed through.
    if (recursive && name.startsWith(QStringLiteral("qt_"))) {
        if (widget)
            for (QObject* child : widget->children())
                if (child->isWidgetType()) ProcessOneComponent(child, true, action);
        return;
    }
    if (name.isEmpty()) return;
    if (!recursive && !CanSave(component)) {
        const QString msg =
            QStringLiteral("CustomPropSave: cannot save component \"%1\". (PropSaveMain)").arg(name);
        m_errors << msg;
        qWarning("%s", qPrintable(msg));
        return;
    }
    TPropSaveFile* file = m_main ? PropSaveMain()->PropSaveFile() : nullptr;
    if (!file) return;
    const QString key = GetKey(component);
    bool disabled = false;
    for (const QPointer<QObject>& d : DisableComponents)
        if (d == component) disabled = true;
    const TPropSaveAction act = disabled ? psaDelete : action;
    if (act == psaSave || act == psaDelete) file->EraseSection(key);
    ProcessComponent(act, *file, component, key);
    if (recursive && widget)
        for (QObject* child : widget->children())
            if (child->isWidgetType()) ProcessOneComponent(child, true, action);
}

bool TCustomPropSave::PropsIsStored(QObject* component) const {
    TPropSaveFile* file = m_main ? PropSaveMain()->PropSaveFile() : nullptr;
    if (!file || !component) return false;
    try {
        return file->SectionExists(GetKey(component));
    } catch (...) {
        return false;
    }
}

#include "moc_custompropsave.cpp"

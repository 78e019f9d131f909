#pragma once
// Base of the savers: a list of named components of the form whose values a
// saver reads, saves or deletes under keys of its own, driven by the form's
// TPropSaveMain.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class TPropSaveFile;
class TPropSaveMain;

enum TPropSaveEvents { pseFormCreateDestroy, pseFormShowHide, pseNone };
enum TPropSaveAction { psaRead, psaSave, psaDelete };

class TCustomPropSave : public QObject {
    Q_OBJECT
  public:
    explicit TCustomPropSave(QObject* owner = nullptr);

    bool Disable = false;
    // Component names, one per line; "Panel1.*" also takes every control inside
    // Panel1, "<form name>.*" every control of the form; "Frame1.Edit1" looks
    // Edit1 up inside Frame1.
    QStringList Components;
    // Components whose stored values are removed instead of read or saved.
    QList<QPointer<QObject>> DisableComponents;
    std::function<void(QObject* component, QString& key)> OnGetKeyString;

    TPropSaveMain* PropSaveMain() const;
    void setPropSaveMain(TPropSaveMain* main);

    // "<form key>.<name>", with the names of marked owner frames between.
    QString GetKey(QObject* component) const;
    void ProcComps(TPropSaveAction action);
    bool PropsIsStored(QObject* component) const;

    virtual void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                                  const QString& key) = 0;
    virtual bool CanSave(QObject* component) const = 0;

    // Configuration errors of the last ProcComps (missing or unsupported
    // components); they are logged and the other entries still processed.
    const QStringList& errors() const { return m_errors; }

    // Marks a container (a frame) as the owner of its controls: their keys
    // then hold its name, and "Frame1.Edit1" entries look inside it.
    static void markAsOwner(QObject* container);

  protected:
    // The form (or other owner) whose components are looked up.
    QObject* lookupOwner() const;
    void ProcessOneComponent(QObject* component, bool recursive, TPropSaveAction action);

  private:
    QObject* findComponent(const QString& name) const;

    QPointer<QObject> m_main; // a TPropSaveMain
    QStringList m_errors;
};

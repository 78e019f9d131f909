#pragma once
// The live forms of the running program, each under the name its callers
// know it by. An entry holds a guarded pointer: a form that is destroyed
// reads as null, so no form has to clear its own entry.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>

namespace registry {

// A form that was to be made when first asked for and could not be: the
// step that needed it stops with this error instead of going on without it.
class FormMissing : public std::runtime_error {
  public:
    explicit FormMissing(const QString& name);
};

// One name's entry. Its address stays valid for the whole run, so an
// accessor looks its slot up once and reads it on every call.
class FormSlot {
  public:
    explicit FormSlot(QString name) : m_name(std::move(name)) {}

    // The form; one made when first asked for (setMaker) is made now. When
    // making it gave no form, this and every later call throw FormMissing.
    QObject* get() const {
        if (!m_form && m_make) {
            std::exchange(m_make, nullptr)();
            m_failed = !m_form;
        }
        if (m_failed) throw FormMissing(m_name);
        return m_form.data();
    }
    // The form without making it.
    QObject* peek() const { return m_form.data(); }
    void set(QObject* form) {
        m_form = form;
        m_make = nullptr;
        m_failed = false;
    }
    // The form is made by make (which stores it here) when first asked for,
    // once; setMaker({}) forgets it.
    void setMaker(std::function<void()> make) {
        m_make = std::move(make);
        m_failed = false;
    }
    // The form is there or will be made when asked for.
    bool resolves() const { return m_form || m_make; }

  private:
    QString m_name;
    QPointer<QObject> m_form;
    mutable std::function<void()> m_make;
    mutable bool m_failed = false;
};

FormSlot& formSlot(const QString& name);

// Stores (or replaces, or with nullptr forgets) the form under a name and
// returns it, so that a factory can store what it makes in one step.
QObject* setForm(const QString& name, QObject* form);
QObject* form(const QString& name);

template <class T> T* form(const QString& name) {
    return dynamic_cast<T*>(form(name));
}

// The names whose form is alive now (made, not only to be made), sorted.
QStringList liveForms();

// A form's name with its type, declared once in the form's header:
//
//   inline const registry::FormRef<Treceptek> receptek{"receptek"};
//
// `receptek()` is the live form or null, `receptek.set(form)` stores one
// (or replaces it, or with nullptr forgets it). Launchers that create forms
// on demand take the reference itself.
template <class T> class FormRef {
  public:
    constexpr explicit FormRef(const char* name) : m_name(name) {}

    T* operator()() const { return static_cast<T*>(slot().get()); }
    T* set(T* form) const {
        slot().set(form);
        return form;
    }
    QString name() const { return QString::fromLatin1(m_name); }

  private:
    FormSlot& slot() const {
        if (!m_slot) m_slot = &formSlot(name());
        return *m_slot;
    }
    const char* m_name;
    mutable FormSlot* m_slot = nullptr;
};

} // namespace registry

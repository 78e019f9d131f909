#pragma once
// Binds a form to the property file: reads its bounds, window state and the
// listed controls when the form is shown (or created) and saves them when it
// is hidden (or destroyed). Every TCustomPropSave on the form whose
// PropSaveMain is this controller is driven along.
//
//   auto* saver = new TPropSaveMain(this);          // this = the form
//   saver->setPropSaveFile(Fooldal->PSFile);
//   saver->PropSaveEvents = pseFormShowHide;
//   saver->StdCtrl->Components = {"sorszam", "vevonev"};
//   saver->loaded();                                 // after the controls exist
#include "components/propsave/custompropsave.h"
#include "components/propsave/positionpropsave.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/stdctrlpropsave.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class TPropSaveMain : public QObject {
    Q_OBJECT
  public:
    using PropertiesEvent = std::function<void(TPropSaveFile* file, const QString& key)>;

    explicit TPropSaveMain(QObject* owner);
    ~TPropSaveMain() override;

    QString FormKey;
    bool FormLimitToScreen = true;
    bool FormSavePos = true;
    TPropSaveEvents PropSaveEvents = pseFormCreateDestroy;
    TPositionPropSave* CtrlPosition;
    TStdCtrlPropSave* StdCtrl;
    PropertiesEvent OnSaveProperties;
    PropertiesEvent OnReadProperties;

    TPropSaveFile* PropSaveFile() const { return m_file.data(); }
    void setPropSaveFile(TPropSaveFile* file) { m_file = file; }
    // The form served: the owner when it is a window, else the owner's owner.
    QWidget* OwnForm() const { return m_form.data(); }

    // Hooks the form's events; call once the form's controls exist. With
    // pseFormCreateDestroy the settings are read here.
    void loaded();
    // With pseFormCreateDestroy the form calls this first in its destructor
    // (the controls must still exist when their values are saved).
    void formDestroy();

    QString GetFormKey() const;
    bool FormIsSaved() const;
    // Read or save now, also when the file's DisableAll is set.
    void ReadProperties();
    void SaveProperties();

    bool WasRead() const { return m_wasRead; }
    bool WasFormPosSaved() const { return m_wasFormPosSaved; }
    bool IsMaximized() const { return m_isMaximized; }
    QRect FormPosRect() const { return m_formPosRect; }
    // Configuration errors of the last read or save, from all its savers.
    QStringList errors() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DoReadSave(TPropSaveAction action, bool force);
    void readingHook();
    void savingHook();
    void activationHook();
    QList<TCustomPropSave*> savers() const;

    QPointer<TPropSaveFile> m_file;
    QPointer<QWidget> m_form;
    bool m_wasRead = false;
    bool m_wasFormPosSaved = false;
    bool m_isMaximized = false;
    bool m_hooked = false;
    bool m_destroyed = false;
    QRect m_formPosRect;
};

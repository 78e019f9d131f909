/*
 * Stores and restores the state of the library's own controls under a section key, with one branch
 * per control class. Saving writes the control's present values; an action other than save or
 * delete reads them back, handing over the present value as the fallback for an entry that was
 * never stored. A new control class needs both a cast in CanSave and a branch in ProcessComponent.
 */
#include "components/controls/zelkcompspropsave.h"

#include "components/controls/rdbmemo.h"
#include "components/controls/rgroupbox.h"
#include "components/controls/rmemoex.h"
#include "components/controls/rimagezoom.h"
#include "components/propsave/propsavefile.h"

namespace {

// A memo's font with its text colour; stored only when the memo has a font of its own.
void processFont(TPropSaveAction action, TPropSaveFile& f, QWidget* memo, bool ownFont, const QString& key) {
    if (action == psaSave) {
        if (ownFont) f.WriteFont(key, memo->font(), fromQColor(memo->palette().color(QPalette::Text)), 1.0);
    } else if (action == psaRead && f.ValueExists(key, QStringLiteral("FontName"))) {
        QFont font = memo->font();
        // QFont carries no colour, so the text colour is taken from the palette and travels beside
        // the font.
        TColor color = fromQColor(memo->palette().color(QPalette::Text));
        f.ReadFont(key, font, color, 1.0);
        memo->setFont(font);
        // Changing a copy of the palette keeps its other colours as they were.
        QPalette pal = memo->palette();
        pal.setColor(QPalette::Text, toQColor(color));
        memo->setPalette(pal);
    }
}

} // namespace

TZelkCompsPropSave::TZelkCompsPropSave(QObject* owner) : TCustomPropSave(owner) {}

bool TZelkCompsPropSave::CanSave(QObject* c) const {
    // qobject_cast also accepts descendants, so a class derived from one of these is saved like
    // its parent.
    return qobject_cast<TrGroupBox*>(c) || qobject_cast<TrImageZoom*>(c) || qobject_cast<TrMemoEx*>(c) ||
           qobject_cast<TrDBMemo*>(c);
}

void TZelkCompsPropSave::ProcessComponent(TPropSaveAction action, TPropSaveFile& f, QObject* c,
                                          const QString& key) {
    // Deleting stores nothing: the controller erased the section already.
    if (action == psaDelete) return;
    if (auto* box = qobject_cast<TrGroupBox*>(c)) {
        if (action == psaSave) {
            // isHidden() tells the box's own flag; isVisible() would also be false while just the
            // parent window is hidden, and the box would then come back hidden.
            f.WriteBool(key, QStringLiteral("Visible"), !box->isHidden());
            f.WriteBool(key, QStringLiteral("Minimized"), box->Minimized());
            f.WriteInteger(key, QStringLiteral("OriginSize"), box->OriginSize);
        } else {
            box->setVisible(f.ReadBool(key, QStringLiteral("Visible"), !box->isHidden()));
            box->setMinimized(f.ReadBool(key, QStringLiteral("Minimized"), box->Minimized()));
            // The stored restore size wins over the one the minimising just took.
            box->OriginSize = f.ReadInteger(key, QStringLiteral("OriginSize"), box->OriginSize);
        }
    } else if (auto* view = qobject_cast<TrImageZoom*>(c)) {
        if (action == psaSave) {
            f.WriteInteger(key, QStringLiteral("Zoom"), view->Zoom());
            f.WriteBool(key, QStringLiteral("AutoFit"), view->AutoFit());
        } else {
            view->setZoom(f.ReadInteger(key, QStringLiteral("Zoom"), view->Zoom()));
            view->setAutoFit(f.ReadBool(key, QStringLiteral("AutoFit"), view->AutoFit()));
        }
    } else if (auto* memo = qobject_cast<TrMemoEx*>(c)) {
        processFont(action, f, memo, !memo->ParentFont(), key);
    } else if (auto* dbMemo = qobject_cast<TrDBMemoEx*>(c)) {
        processFont(action, f, dbMemo, !dbMemo->ParentFont(), key);
        // The lines are stored whether or not the memo has a font of its own, under the same key
        // as the font.
        if (action == psaSave)
            f.WriteStrings(key, dbMemo->StoredLines);
        else
            f.ReadStrings(key, dbMemo->StoredLines);
    }
    // A plain TrDBMemo is accepted and stores nothing.
}

#include "moc_zelkcompspropsave.cpp"

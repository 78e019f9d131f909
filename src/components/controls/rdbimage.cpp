/*
 * Binds the zoomable picture view to one blob field. Link events and the setters lead to
 * LoadPicture, which decodes the field into picture(), settles the background text or placeholder
 * and refreshes the toolbar. Cutting, pasting, loading a file, resizing and converting go the
 * other way: the record must enter edit state first, then the picture changes, then the link
 * writes it. The toolbar is a sibling widget on the same parent, so RefreshToolBar computes its
 * place from this control's own geometry.
 */
#include "components/controls/rdbimage.h"

#include "components/controls/rimageedit.h"
#include "components/propsave/propsavefile.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/ui/guarded.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

#include <cmath>

TrDBImage::TrDBImage(QWidget* parent) : TrImageZoom(parent) {
    SaveInJPG = GlobalCfg().rDBComponentsCfg.JPGAsDefault;
    // Activation reloads the picture and applies the field's visibility; a dataset change only
    // reloads. The editing event stays empty, so going into edit state does not by itself reload
    // the field through it over a picture changed in memory.
    m_link = new TrDataLink(
        [this](QObject*) {
            LoadPicture();
            rlib::ApplyFieldVisibility(this, m_link->dataSet(), m_link->fieldName());
        },
        {}, [this](QObject*) { LoadPicture(); }, this);
    m_label = new TDBBoundLabel(this);
    m_boundButtons = new TBoundButtons(this);
    m_boundButtons->RefreshEvent = [this] { RefreshToolBar(); };

    // The toolbar stands beside the control, on its parent.
    m_toolBar = new QWidget(parentWidget());
    m_toolBar->setObjectName(QStringLiteral("BoundToolBar"));
    // The follower's visible argument is ignored below because RefreshToolBar tests isHidden()
    // itself and combines it with the Visible setting.
    auto* follower = new TBoundFollower(this, m_toolBar);
    follower->onBounds = [this] { RefreshToolBar(); };
    follower->onVisible = [this](bool) { RefreshToolBar(); };
    static const char* const hints[4] = {"Nagyítás - az ablakhoz", "Nagyítás", "Kicsinyítés",
                                         "Szerkesztés másik ablakban (vilégosság, kontraszt)"};
    // Command tags by button index, parallel to hints and m_buttons. They run through
    // PopupMenuItemClick, so a button and a menu item with the same tag share one path.
    static const int commands[4] = {11, 12, 13, 22};
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, m_toolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(m_toolBar);
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setFocusPolicy(Qt::NoFocus);
        // A click toggles a checkable button by itself, so RefreshToolBar and DoChangeZoom set the
        // mark again from ReduceToFit().
        if (i == 0) b->setCheckable(true);
        const int command = commands[i];
        connect(b, &QToolButton::clicked, this, [this, command] { PopupMenuItemClick(command); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }

    // The conversion menu after the editor item, a separator at the end.
    QMenu* menu = PopupMenu();
    auto* convert = new QMenu(QString::fromUtf8("Konvertálás..."), menu);
    struct Item {
        const char* caption;
        int tag;
    };
    const Item items[] = {{"aktuális record a JPG-hez", 41},
                          {"minden record a JPG-hez", 42},
                          {"-", 0},
                          {"aktuális record a BMP-hez", 43},
                          {"minden record a BMP-hez", 44}};
    for (const Item& it : items) {
        if (qstrcmp(it.caption, "-") == 0) {
            convert->addSeparator();
            continue;
        }
        QAction* a = convert->addAction(QString::fromUtf8(it.caption));
        a->setData(it.tag);
        const int tag = it.tag;
        connect(a, &QAction::triggered, this, [this, tag] { PopupMenuItemClick(tag); });
    }
    QAction* convertItem = convert->menuAction();
    // FindPopupItem(40) finds the submenu by this tag when it is shown or hidden.
    convertItem->setData(40);
    // value(3) is null when the menu has fewer than four actions, and insertAction then appends
    // the submenu instead.
    menu->insertAction(menu->actions().value(3), convertItem);
    menu->addSeparator();
    LoadPicture();
}

TrDBImage::~TrDBImage() = default;

void TrDBImage::setDataSource(db::DataSet* dataSet) {
    m_link->setDataSet(dataSet);
    LoadPicture();
    rlib::ApplyFieldVisibility(this, dataSet, m_link->fieldName());
}

void TrDBImage::setDataField(const QString& name) {
    m_link->setFieldName(name);
    LoadPicture();
    rlib::NameAfterDataField(this, m_defaultPrefix, name);
}

void TrDBImage::setDefaultPrefix(const QString& prefix) {
    m_defaultPrefix = prefix;
    rlib::NameAfterDataField(this, m_defaultPrefix, m_link->fieldName());
}

void TrDBImage::setShowConvertMenu(bool on) {
    if (on == m_showConvertMenu) return;
    m_showConvertMenu = on;
    if (QAction* a = FindPopupItem(40)) a->setVisible(on);
}

// Replaces the shown picture by that of the current row. The old picture is cleared first, so a
// missing row or damaged data cannot leave the previous record's picture on view. m_loading drops
// a nested call that a step in here might trigger.
void TrDBImage::LoadPicture() {
    using G = TrGraphicType;
    if (m_loading || !m_link) return;
    m_loading = true;
    m_label->SetField(m_link->dataSet(), m_link->fieldName());
    picture().clear();
    G kind = G::gtNone;
    if (m_link->hasRow()) {
        // Decoded into a temporary and taken over only for a valid kind; after an error picture()
        // stays empty and the text below explains why.
        TPicture loaded;
        kind = rlib::LoadPictureFromField(m_link->field(), loaded);
        if (rlib::GraphicTypeValid(kind)) picture() = loaded;
    }
    setImgGraphicType(kind);
    if (kind == G::gtError) {
        setBackgroundText(QString::fromUtf8("(sérült)"));
    } else if (kind != G::gtNone) {
        setBackgroundText(QString());
        setLockOriginalZoom(false);
    } else if (!PictureIfEmpty.isEmpty()) {
        setBackgroundText(QString());
        picture() = PictureIfEmpty;
        // The lock also disables the toolbar buttons, so RefreshToolBar has to run after this
        // choice.
        setLockOriginalZoom(true);
    } else {
        setBackgroundText(QString::fromUtf8("(üres)"));
    }
    PictureChanged();
    RefreshToolBar();
    m_loading = false;
}

bool TrDBImage::CanModify() const {
    return TrImageZoom::CanModify() && m_link->canModify();
}

// CanModify comes first, so a view or link that forbids changes never gets as far as asking the
// dataset for edit state.
bool TrDBImage::BeginEdit() {
    return CanModify() && m_link->edit();
}

bool TrDBImage::SavePictureToDataField(TrGraphicType kind) {
    using G = TrGraphicType;
    if (!BeginEdit()) return false;
    if (kind == G::gtNone) kind = SaveInJPG ? G::gtJPG : G::gtBMP;
    setImgGraphicType(kind);
    // The size within the limit is computed once, each side at least one
    // pixel, and the picture stored once.
    const int w = Picture().width(), h = Picture().height();
    // Both tests are strict: with a limit of 1000, an 800 x 1000 picture is stored as it is, while
    // 1600 x 900 is shrunk because of its width.
    if (MaxImageSize > 0 && (w > MaxImageSize || h > MaxImageSize)) {
        const QSize s = rlib::FitSize(w, h, MaxImageSize, MaxImageSize, false);
        // A metafile is drawn afresh at the smaller size (and stored as a bitmap).
        picture().assign(rlib::PictureAtSize(Picture(), s), Picture().graphic());
        PictureChanged();
    }
    return rlib::SavePictureToField(m_link->field(), Picture(), kind, 100,
                                    [this](const QVariant& v) { return m_link->write(v); });
}

// Works on the picture the view holds, not on the raw field. Empty, damaged and already converted
// pictures are left alone, so a second run over a table does not write the same records again.
void TrDBImage::convertCurrent(TrGraphicType target) {
    using G = TrGraphicType;
    const G kind = ImgGraphicType();
    if (kind == G::gtNone || kind == G::gtError || kind == target) return;
    db::DataSet* ds = m_link->dataSet();
    // Read before edit() changes it. Only an edit begun here is posted; a record the user was
    // already editing stays open with the converted picture in it.
    const bool wasEditing = ds->isEditing();
    if (!wasEditing && !m_link->edit()) return;
    if (SavePictureToDataField(target) && !wasEditing) ui::guarded([ds] { ds->post(); });
}

void TrDBImage::ConvertRecords(bool allRecords, TrGraphicType target) {
    const db::Field f = m_link->field();
    if (!f.isValid() || f.def().readOnly || m_link->isReadOnly() || !m_link->isActive()) {
        rlib::MsgError(QString::fromUtf8("Hiba: Nem szerkeszthető a rekordd."));
        return;
    }
    const int previous = rlib::SetHourGlassCursor();
    if (!allRecords) {
        convertCurrent(target);
    } else if (rlib::MsgQuestion(
                   QString::fromUtf8("Az akció a megváltoztatja az tábla összes ilyen mezőjében a "
                                     "formátumot."),
                   QString::fromUtf8("Folytassuk?")) == rlib::mrYes) {
        db::DataSet* ds = m_link->dataSet();
        // Cleared at the start, or a run cancelled earlier would stop this one before its first
        // record.
        Aborted = false;
        // At least 1, since the percentage below divides by it. With 8 records the third gives 3 *
        // 100.0 / 8 = 37.5 before rounding.
        const int count = std::max(1, ds->recordCount());
        int counter = 0;
        ds->first();
        while (!ds->eof() && !Aborted) {
            ++counter;
            rlib::ShowProgressEx(QString::fromUtf8("Konvertálás..."), this,
                                 rlib::RoundEven(counter * 100.0 / count), [this] { Aborted = true; });
            // Relies on the link's dataset event having run LoadPicture for the row just reached,
            // because the kind is taken from the view.
            convertCurrent(target);
            ds->next();
            // Lets waiting events through, so a click on cancel can set Aborted before the loop
            // tests it again.
            QCoreApplication::processEvents();
        }
        rlib::ShowProgressEx(QString(), nullptr, -1, {});
    }
    rlib::SetScreenCursor(previous);
    rlib::SetDefaultCursor();
}

void TrDBImage::RefreshToolBar() {
    if (!m_toolBar || !m_toolBar->parentWidget() || m_toolBar->property("waitingForParent").toBool()) return;
    const bool visible = m_boundButtons->Visible() && !isHidden();
    // Depends on the order of TBtnPos: the four side positions come last, from bpLeftTop on. A new
    // value placed among them changes which bars stand upright.
    const bool vertical = m_boundButtons->Position() >= bpLeftTop;
    auto* layout = static_cast<QBoxLayout*>(m_toolBar->layout());
    layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const QStringList captions = m_boundButtons->Captions().split(u';');
    const int size = m_boundButtons->Size();
    int count = 0;
    for (int k = 1; k <= 4; ++k) {
        QToolButton* b = m_buttons[k - 1];
        b->setAutoRaise(m_boundButtons->Flat());
        b->setFixedSize(size, size);
        // A button without an icon at its index falls back to its caption, and a missing caption
        // gives an empty text: "Fit;+" labels only the first two buttons.
        if (m_boundButtons->ShowGlyphs() && k - 1 < m_boundButtons->Images().size()) {
            b->setIcon(m_boundButtons->Images()[k - 1]);
            b->setText(QString());
        } else {
            b->setIcon(QIcon());
            b->setText(captions.value(k - 1));
        }
        b->setEnabled(!LockOriginalZoom() && isEnabled());
        b->setVisible(k != 4 || ShowEditor != ieNone);
        // Only shown buttons count towards the bar's length. Four buttons of size 23 side by side
        // need 4 * 23 + 1 = 93 by 24 pixels; without the editor button the width is 70.
        if (k != 4 || ShowEditor != ieNone) ++count;
    }
    m_buttons[0]->setChecked(ReduceToFit());
    const int w = vertical ? size + 1 : count * size + 1;
    const int h = vertical ? count * size + 1 : size + 1;
    const QRect g = geometry();
    // The far edges are taken as L + W and T + H because QRect::right() and bottom() lie one pixel
    // short of them. For a control at (10, 20) of 200 x 100 and a bar of 93 x 24, bpBottomRight
    // gives (117, 120), and the bar is set at (118, 121).
    const int L = g.left(), T = g.top(), W = g.width(), H = g.height();
    QPoint at;
    switch (m_boundButtons->Position()) {
    case bpTopLeft:
        at = QPoint(L, T - h);
        break;
    case bpTopRight:
        at = QPoint(L + W - w, T - h);
        break;
    case bpBottomLeft:
        at = QPoint(L, T + H);
        break;
    case bpBottomRight:
        at = QPoint(L + W - w, T + H);
        break;
    case bpLeftTop:
        at = QPoint(L - w, T);
        break;
    case bpLeftBottom:
        at = QPoint(L - w, T + H - h);
        break;
    case bpRightTop:
        at = QPoint(L + W, T);
        break;
    case bpRightBottom:
        at = QPoint(L + W, T + H - h);
        break;
    }
    if (!m_boundButtons->Visible())
        m_toolBar->setGeometry(L, T, 10, 10);
    else
        m_toolBar->setGeometry(at.x() + 1, at.y() + 1, w, h);
    m_toolBar->setVisible(visible);
}

void TrDBImage::DoChangeZoom() {
    if (m_toolBar) m_buttons[0]->setChecked(ReduceToFit());
    TrImageZoom::DoChangeZoom();
}

void TrDBImage::changeEvent(QEvent* event) {
    TrImageZoom::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The label stands on the control's parent, so Qt does not pass the disabled state on to
        // it. The same holds for the toolbar, whose buttons RefreshToolBar enables or disables.
        m_label->setEnabled(isEnabled());
        RefreshToolBar();
    }
}

void TrDBImage::PopupMenuPopup() {
    TrImageZoom::PopupMenuPopup();
    if (QAction* a = FindPopupItem(40)) a->setVisible(m_showConvertMenu);
}

void TrDBImage::PopupMenuItemClick(int tag) {
    using G = TrGraphicType;
    TrImageZoom::PopupMenuItemClick(tag);
    switch (tag) {
    case 31:
        // Runs after the base class has handled the tag, and stores in the default kind whatever
        // kind the picture had before.
        SavePictureToDataField(SaveInJPG ? G::gtJPG : G::gtBMP);
        break;
    case 41:
    case 42:
        ConvertRecords(tag == 42, G::gtJPG);
        break;
    case 43:
    case 44:
        ConvertRecords(tag == 44, G::gtBMP);
        break;
    default:
        break;
    }
}

bool TrDBImage::CutImageToClipboard() {
    // Edit state is asked for first: when it is refused, the base class does not run and the
    // picture stays as it was. The null value written below empties the field.
    if (!BeginEdit() || !TrImageZoom::CutImageToClipboard()) return false;
    return m_link->write(QVariant());
}

bool TrDBImage::PasteImageFromClipboard() {
    if (!BeginEdit() || !TrImageZoom::PasteImageFromClipboard()) return false;
    // The kind is read after the base class has pasted; if it is gtNone, SavePictureToDataField
    // takes the default kind.
    return SavePictureToDataField(ImgGraphicType());
}

bool TrDBImage::LoadFromFile(const QString& fileName) {
    if (!BeginEdit() || !TrImageZoom::LoadFromFile(fileName)) return false;
    return SavePictureToDataField(ImgGraphicType());
}

bool TrDBImage::ResizePic(double ratio) {
    if (!BeginEdit() || !TrImageZoom::ResizePic(ratio)) return false;
    return SavePictureToDataField(ImgGraphicType());
}

bool TrDBImage::ShowEditorWindow() {
    if (ShowEditor == ieNone) return false;
    const bool modal = ShowEditor == ieShowModal || ShowEditor == ieEditModal;
    // Only ieEditModal reaches BeginEdit, so opening the editor in another mode does not put the
    // record into edit state here.
    const bool canEdit = ShowEditor == ieEditModal && BeginEdit();
    if (!ShowImageEditor(nullptr, &picture(), GlobalCfg().Global_PropSaveFile, modal, canEdit)) return false;
    // The editor was given a pointer to picture() itself, so the view has to be told of the change
    // before the picture is stored.
    PictureChanged();
    SavePictureToDataField(ImgGraphicType());
    return true;
}

#include "moc_rdbimage.cpp"

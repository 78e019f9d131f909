/*
 * Lets the user change the brightness, contrast and colour levels of a picture in a dialog and can
 * hand the result back to the caller. ShowImageEditor fills OrigBmp and OrigPicture before the
 * form is shown; showEvent then puts the picture into Img and fits it. Each bar movement runs
 * AdjustBitmapColors on OrigBmp again and shows the outcome, so repeated edits do not add up their
 * rounding losses. RestoreOriginal and trackBarChange share m_changing, which keeps bar movements
 * made by code from starting further calculations.
 */
#include "components/controls/rimageedit.h"

#include "components/controls/rbutton.h"

#include "components/html/rurllabel.h"
#include "components/controls/rimagezoom.h"
#include "components/propsave/propsavemain.h"
#include "components/rtools.h"
#include "platform/ui/modal.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <array>
#include <cmath>

// One rectangle for the whole program, returned by reference because the form's destructor writes
// it and the next form's constructor reads it.
QRect& LastImageEditorBounds() {
    static QRect bounds;
    return bounds;
}

// Works through one 256-entry table per channel, so rounding and clamping are done once per level
// and not for each pixel. The result is built in a separate image and assigned last, which lets
// source and destination be the same object. Alpha is dropped, because both working images are
// RGB888.
void AdjustBitmapColors(const QImage& source, QImage& destination, int redOffset, int greenOffset,
                        int blueOffset, int contrast) {
    const int previous = rlib::SetHourGlassCursor();
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    try {
        const double k = std::exp(contrast / 50.0);
        auto table = [k](int offset) {
            std::array<uchar, 256> t{};
            // With offset 0, level 127 is the pivot that contrast leaves in place. At contrast 50,
            // k is about 2.718: level 137 becomes 2.718 * 10 + 127, rounded to 154, while level
            // 200 comes to about 325 and is held at 255. Without the clamp the cast to uchar would
            // wrap.
            for (int v = 0; v < 256; ++v)
                t[size_t(v)] = uchar(std::clamp(rlib::RoundEven(k * (v + offset - 127) + 127), 0, 255));
            return t;
        };
        const auto r = table(redOffset), g = table(greenOffset), b = table(blueOffset);
        QImage out(src.size(), QImage::Format_RGB888);
        // Rows are fetched one by one because QImage pads each row to a multiple of four bytes: 5
        // pixels take 15 bytes of colour but 16 of storage.
        for (int y = 0; y < src.height(); ++y) {
            const uchar* in = src.constScanLine(y);
            uchar* o = out.scanLine(y);
            for (int x = 0; x < src.width(); ++x, in += 3, o += 3) {
                o[0] = r[in[0]];
                o[1] = g[in[1]];
                o[2] = b[in[2]];
            }
        }
        destination = out;
    } catch (const std::exception& e) {
        // The error is reported and not passed on; the caller then gets the unadjusted picture in
        // RGB888.
        ui::showError(QString::fromUtf8("Rossz képformátum.") + u' ' + QString::fromUtf8(e.what()));
        destination = src;
    }
    // Also reached after a caught exception, so the hourglass does not stay on.
    rlib::SetScreenCursor(previous);
}

namespace {

// The range is symmetric, so 0, which means no change, lies in the middle and is also where a new
// QSlider starts.
QSlider* slider(QWidget* parent, const char* name, int range, int page, int ticks) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(-range, range);
    s->setPageStep(page);
    s->setTickInterval(ticks);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

QLabel* label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    return l;
}

} // namespace

TrImageEditForm::TrImageEditForm(QWidget* owner) : TrDlgBaseForm(owner) {
    setObjectName(QStringLiteral("rImageEditForm"));
    setWindowTitle(QString::fromUtf8("Képszerkesztés"));
    setSizeGripEnabled(true);
    setMinimumSize(632, 320);
    resize(616, 425);

    Img = new TrImageZoom(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setScrollBar(true);
    Img->setBackgroundColor(clBtnFace);
    Img->SaveInJPG = false;
    Img->ShowEditor = ieNone;

    btClose = new QPushButton(QStringLiteral("Bezár"), pBottomRight);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(btClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    Panel5 = new QWidget(pBottom);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    label(Panel5, "Nagyító:", 8, 10);
    btZoomIn = new QPushButton(QString::fromUtf8("Nagyítás"), Panel5);
    btZoomIn->setGeometry(60, 4, 95, 25);
    btZoomOut = new QPushButton(QString::fromUtf8("Kicsinyítés"), Panel5);
    btZoomOut->setGeometry(160, 4, 95, 25);
    btZoomFit = new QPushButton(QString::fromUtf8("Ablakhoz igazítás"), Panel5);
    btZoomFit->setGeometry(60, 32, 195, 25);
    bt1 = new QToolButton(Panel5);
    bt1->setText(QString::fromUtf8("Világosság, kontraszt"));
    bt1->setCheckable(true);
    // Auto-exclusive buttons act as one group through their common parent, so bt1 and bt2 both
    // have to stay in Panel5. bt1 starts checked to match page 0 of pcEdit.
    bt1->setAutoExclusive(true);
    bt1->setChecked(true);
    bt1->setGeometry(8, 62, 126, 22);
    bt2 = new QToolButton(Panel5);
    bt2->setText(QString::fromUtf8("Színbeállítás (RGB)"));
    bt2->setCheckable(true);
    bt2->setAutoExclusive(true);
    bt2->setGeometry(136, 62, 120, 22);
    btReload = new TrURLLabel(Panel5);
    btReload->setCaption(QString::fromUtf8("Eredeti visszaállítása"));
    btReload->setGeometry(8, 86, 200, 16);

    pcEdit = new QStackedWidget(pBottom);
    pcEdit->setObjectName(QStringLiteral("pcEdit"));
    auto* ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    label(ts1, "Világosság:", 4, 8);
    trBrAll = slider(ts1, "trBrAll", 220, 20, 10);
    trBrAll->setGeometry(76, 2, 160, 28);
    label(ts1, "Kontraszt:", 4, 48);
    trContr = slider(ts1, "trContr", 100, 10, 5);
    trContr->setGeometry(76, 42, 160, 28);
    auto* ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    const char* names[3] = {"trBrR", "trBrG", "trBrB"};
    const char* captions[3] = {"R:", "G:", "B:"};
    // Holds the addresses of the members so that the loop can store each new slider in its own
    // field.
    QSlider** bars[3] = {&trBrR, &trBrG, &trBrB};
    for (int i = 0; i < 3; ++i) {
        label(ts2, captions[i], 4, 6 + 32 * i);
        *bars[i] = slider(ts2, names[i], 255, 20, 15);
        (*bars[i])->setGeometry(24, 32 * i, 212, 28);
    }
    // The order fixes the page numbers: bt1 selects index 0 and bt2 index 1.
    pcEdit->addWidget(ts1);
    pcEdit->addWidget(ts2);

    // Each bar passes itself along, because trackBarChange has to tell trBrAll from the others.
    for (QSlider* s : {trBrAll, trContr, trBrR, trBrG, trBrB})
        connect(s, &QSlider::valueChanged, this, [this, s] { trackBarChange(s); });
    connect(btZoomIn, &QPushButton::clicked, this, [this] { Img->ZoomIn(25); });
    connect(btZoomOut, &QPushButton::clicked, this, [this] { Img->ZoomOut(25); });
    connect(btZoomFit, &QPushButton::clicked, this, [this] { Img->Fit(); });
    // Shared by the link and the menu action. The zoom goes to 100 percent here, whereas on
    // opening the picture is fitted to the window.
    auto reload = [this] {
        RestoreOriginal();
        Img->setZoom(100);
    };
    connect(btReload, &TrURLLabel::clicked, this, reload);
    connect(bt1, &QToolButton::clicked, this, [this] { pcEdit->setCurrentIndex(0); });
    connect(bt2, &QToolButton::clicked, this, [this] { pcEdit->setCurrentIndex(1); });

    // The form's own menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto add = [this](const char* caption, const QKeySequence& key, std::function<void()> f) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setShortcut(key);
        // Window scope makes the keys work whichever child of the dialog has the focus.
        // ActionsContextMenu builds its menu from the form's own action list, hence addAction.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, f);
        addAction(a);
    };
    add("Nagyítás", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Img->ZoomIn(25); });
    add("Kicsinyítés", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Img->ZoomOut(25); });
    add("Ablakhoz igazítás", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Img->Fit(); });
    auto* sep = new QAction(this);
    sep->setSeparator(true);
    addAction(sep);
    add("Eredeti visszaállítása", QKeySequence(Qt::CTRL | Qt::Key_Q), reload);

    const QRect last = LastImageEditorBounds();
    // A default-built QRect has right and bottom at -1, so the first editor keeps the size set
    // above.
    if (last.right() > 0 && last.bottom() > 0) setGeometry(last);
}

TrImageEditForm::~TrImageEditForm() {
    LastImageEditorBounds() = geometry();
}

void TrImageEditForm::resizeEvent(QResizeEvent* event) {
    TrDlgBaseForm::resizeEvent(event);
    // The columns are 265, 240 and 107 wide, 612 in all, which fits into the minimum width of 632.
    // The picture takes the height left over: 425 - 103 = 322.
    const int h = 103;
    pBottom->setGeometry(0, height() - h, width(), h);
    Panel5->setGeometry(0, 0, 265, h);
    pcEdit->setGeometry(265, 0, 240, h);
    pBottomRight->setGeometry(pBottom->width() - 107, 0, 107, h);
    btOk->setGeometry(4, 8, 97, 25);
    btCancel->setGeometry(4, 38, 97, 25);
    btClose->setGeometry(4, 68, 97, 25);
    Img->setGeometry(0, 0, width(), height() - h);
}

void TrImageEditForm::showEvent(QShowEvent* event) {
    TrDlgBaseForm::showEvent(event);
    // Converting once here spares AdjustBitmapColors a real conversion at each bar movement. Fit
    // comes last because it needs the size of the picture that RestoreOriginal sets.
    OrigBmp = OrigBmp.convertToFormat(QImage::Format_RGB888);
    RestoreOriginal();
    Img->Fit();
}

void TrImageEditForm::RestoreOriginal() {
    Img->setPicture(OrigPicture.isMetafile() ? OrigPicture : TPicture(OrigBmp, TrGraphicType::gtBMP));
    // Without the flag, each bar that moves back to 0 would run trackBarChange, which would
    // replace a metafile's drawing by a bitmap.
    m_changing = true;
    for (QSlider* s : {trBrAll, trContr, trBrR, trBrG, trBrB})
        s->setValue(0);
    m_changing = false;
}

void TrImageEditForm::trackBarChange(QObject* sender) {
    if (m_changing) return;
    // Overall brightness works by copying its value to the three colour bars; its range of 220
    // either way lies within their 255, so nothing is cut off. The flag turns what would be four
    // calculations into one.
    if (sender == trBrAll) {
        m_changing = true;
        for (QSlider* s : {trBrR, trBrG, trBrB})
            s->setValue(trBrAll->value());
    }
    QImage out;
    AdjustBitmapColors(OrigBmp, out, trBrR->value(), trBrG->value(), trBrB->value(), trContr->value());
    // From here on Img holds a bitmap even if it began with a metafile, and ShowImageEditor takes
    // that as the sign that there is something to copy back.
    Img->setPicture(TPicture(out, TrGraphicType::gtBMP));
    m_changing = false;
}

bool ShowImageEditor(QImage* bitmap, TPicture* picture, TPropSaveFile* file, bool modal, bool canEdit) {
    auto* form = new TrImageEditForm(rlib::DialogOwner());
    form->DlgPropSave->setPropSaveFile(file);
    // When both are given, the bitmap wins and the picture is neither shown nor changed.
    if (bitmap)
        form->OrigBmp = *bitmap;
    else if (picture) {
        form->OrigBmp = rlib::PictureToBitmap(*picture);
        form->OrigPicture = *picture;
    }
    // The form is not shown yet, so isVisible would still be false; isVisibleTo tells what will be
    // visible once it is. Either OK and Cancel appear, or Close does.
    form->btOk->setVisible(modal && canEdit);
    form->btCancel->setVisible(form->btOk->isVisibleTo(form));
    form->btClose->setVisible(!form->btOk->isVisibleTo(form));
    if (!modal) {
        // Nobody waits for this window, so it deletes itself on closing and its edits are not
        // copied back.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return false;
    }
    bool result = false;
    if (ui::execModal(*form) == QDialog::Accepted && canEdit) {
        try {
            // This refers to the form's own picture, so the copying has to finish before the form
            // is deleted.
            const TPicture& shown = form->Img->Picture();
            const QImage edited = shown.image();
            // A picture keeps its kind, so a JPG stays marked as JPG, and one without a kind
            // becomes BMP. An untouched metafile is left alone but still gives true.
            if (bitmap)
                *bitmap = edited;
            else if (picture && !shown.isMetafile()) // a metafile no bar has touched stays as it came
                picture->assign(edited, picture->graphic() == TrGraphicType::gtNone ? TrGraphicType::gtBMP
                                                                                    : picture->graphic());
            result = true;
        } catch (const std::exception&) {
            result = false;
        }
    }
    delete form;
    return result;
}

#include "moc_rimageedit.cpp"

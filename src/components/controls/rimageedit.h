#pragma once
// The picture editor dialog: a picture view with zoom buttons and sliders for
// brightness, contrast and the red, green and blue levels.
#include "components/pictures/rpictool.h"
#include "components/controls/rdlgbaseform.h"

#include <QImage>
#include <QRect>

class QSlider;
class QStackedWidget;
class QToolButton;
class TPropSaveFile;
class TrImageZoom;
class TrURLLabel;

class TrImageEditForm : public TrDlgBaseForm {
    Q_OBJECT
  public:
    explicit TrImageEditForm(QWidget* owner = nullptr);
    ~TrImageEditForm() override;

    TrImageZoom* Img;
    QPushButton* btClose;
    QWidget* Panel5;
    QPushButton* btZoomIn;
    QPushButton* btZoomOut;
    QPushButton* btZoomFit;
    QToolButton* bt1;
    QToolButton* bt2;
    TrURLLabel* btReload;
    QStackedWidget* pcEdit;
    QSlider* trBrAll;
    QSlider* trContr;
    QSlider* trBrR;
    QSlider* trBrG;
    QSlider* trBrB;

    QImage OrigBmp;
    // A metafile as it came: shown from its drawing until a bar is moved.
    TPicture OrigPicture;

    // The picture as it came, the bars at 0.
    void RestoreOriginal();
    void trackBarChange(QObject* sender);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool m_changing = false;
};

// Where the editor was when it was last closed (all zero until then).
QRect& LastImageEditorBounds();

// Shows the editor on the bitmap (when given) or the picture. Modal: true
// when OK was pressed with editing allowed and the result was copied back.
// Not modal: the window stays open on its own and false is returned.
bool ShowImageEditor(QImage* bitmap, TPicture* picture, TPropSaveFile* file, bool modal, bool canEdit);

// Each channel becomes k x (channel + offset - 127) + 127, k = e^(contrast / 50),
// rounded and kept within 0..255.
void AdjustBitmapColors(const QImage& source, QImage& destination, int redOffset, int greenOffset,
                        int blueOffset, int contrast);

#pragma once
// The picture view bound to a blob field: it shows the field's picture,
// writes every change made through it back into the field in a chosen kind,
// can shrink pictures to a largest size when storing them, converts the
// pictures of one or all records to JPEG or BMP, and carries a caption label
// and a toolbar of four buttons (fit, zoom in, zoom out, editor).
#include "components/controls/rdbcomponents.h"
#include "components/controls/rimagezoom.h"

class QToolButton;

class TrDBImage : public TrImageZoom {
    Q_OBJECT
  public:
    explicit TrDBImage(QWidget* parent = nullptr);
    ~TrDBImage() override;

    void setDataSource(db::DataSet* dataSet);
    db::DataSet* DataSource() const { return m_link->dataSet(); }
    QString DataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name);
    QString DefaultPrefix() const { return m_defaultPrefix; }
    void setDefaultPrefix(const QString& prefix);
    bool ShowConvertMenu() const { return m_showConvertMenu; }
    void setShowConvertMenu(bool on);
    // Shown at 100 % for an empty field.
    TPicture PictureIfEmpty;
    // Largest width or height stored; 0 = no limit.
    int MaxImageSize = 0;
    // Set by the progress window's cancel during a conversion.
    bool Aborted = false;

    TDBBoundLabel* DBEditLabel() const { return m_label; }
    TBoundButtons* BoundButtons() const { return m_boundButtons; }
    QWidget* BoundToolBar() const { return m_toolBar; }
    QToolButton* ToolButton(int index) const { return m_buttons[index - 1]; } // 1..4
    TrDataLink& Link() { return *m_link; }

    // Shows the current record's picture (or the placeholder, or a text).
    void LoadPicture();
    // Writes the picture into the field in the kind (gtNone: the default
    // kind), shrunk to MaxImageSize first; false when the record cannot be
    // edited or the write failed.
    bool SavePictureToDataField(TrGraphicType kind);
    // Rewrites the picture of the current record or of every record as JPEG or BMP.
    void ConvertRecords(bool allRecords, TrGraphicType target);
    void RefreshToolBar();
    bool BeginEdit();

    bool CanModify() const override;
    void PopupMenuPopup() override;
    void PopupMenuItemClick(int tag) override;
    bool CutImageToClipboard() override;
    bool PasteImageFromClipboard() override;
    bool LoadFromFile(const QString& fileName) override;
    bool ResizePic(double ratio) override;
    bool ShowEditorWindow() override;

  protected:
    void DoChangeZoom() override;
    void changeEvent(QEvent* event) override;

  private:
    void convertCurrent(TrGraphicType target);

    TrDataLink* m_link = nullptr;
    TDBBoundLabel* m_label = nullptr;
    TBoundButtons* m_boundButtons = nullptr;
    QWidget* m_toolBar = nullptr;
    QToolButton* m_buttons[4] = {};
    QString m_defaultPrefix;
    bool m_showConvertMenu = true;
    bool m_loading = false;
};

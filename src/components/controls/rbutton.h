#pragma once
// A push button that shows an image of an image list, and the image of a
// second list while it is disabled (none when that list is not set).
#include "components/controls/rimagelistex.h"

#include <QPointer>
#include <QPushButton>

class TrButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TrButton(const QString& caption = QString(), QWidget* parent = nullptr);

    TrImageList* Images() const { return m_images; }
    void SetImages(TrImageList* images);
    TrImageList* ImagesDisabled() const { return m_imagesDisabled; }
    void SetImagesDisabled(TrImageList* images);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // Ends the set-up: Images is remembered as the enabled list and the
    // list in force follows the enabled state from now on.
    void Loaded();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyList();
    void updateIcon();

    QPointer<TrImageList> m_images, m_imagesEnabled, m_imagesDisabled;
    int m_imageIndex = -1;
    bool m_loaded = false;
    QMetaObject::Connection m_changed;
};

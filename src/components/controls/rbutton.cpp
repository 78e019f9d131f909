/*
 * Keeps a push button's icon in step with an image list and an index. Loaded() fixes the current
 * list as the enabled one; from then on applyList() chooses between it and the disabled list at
 * each enabled change.
 */
#include "components/controls/rbutton.h"

#include "components/controls/rimagelistex.h"

#include <QEvent>

TrButton::TrButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TrButton::SetImages(TrImageList* images) {
    // The old list's signal is dropped first, so a replaced list no longer triggers updateIcon().
    disconnect(m_changed);
    m_images = images;
    if (images) m_changed = connect(images, &TrImageList::changed, this, &TrButton::updateIcon);
    updateIcon();
}

void TrButton::SetImagesDisabled(TrImageList* images) {
    m_imagesDisabled = images;
    if (m_loaded) applyList();
}

void TrButton::SetImageIndex(int index) {
    m_imageIndex = index;
    updateIcon();
}

void TrButton::Loaded() {
    m_imagesEnabled = m_images;
    m_loaded = true;
    applyList();
}

void TrButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_loaded && m_imagesEnabled) applyList();
}

void TrButton::applyList() {
    SetImages(isEnabled() ? m_imagesEnabled.data() : m_imagesDisabled.data());
}

void TrButton::updateIcon() {
    if (!m_images || m_imageIndex < 0) {
        setIcon(QIcon());
        return;
    }
    setIcon(m_images->Icon(m_imageIndex));
    setIconSize(m_images->Size());
}

#include "moc_rbutton.cpp"

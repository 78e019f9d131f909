#pragma once
// Image lists of the library: TrImageList holds equal-sized pictures with
// alpha; TrImageListEx also keeps the pictures as loaded, rebuilds them for a
// screen scale factor (enlarging smoothly only from MinScaleToResize on) and
// can keep them in an external file beside the executable.
//
// External file: one zlib stream whose content is, little-endian, the image
// count, the width and the height (three 32-bit numbers), then each image as
// a 32-bit byte length followed by a PNG.
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSize>

#include <vector>

class TrImageList : public QObject {
    Q_OBJECT
  public:
    explicit TrImageList(QObject* owner = nullptr, int width = 16, int height = 16);

    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    QSize Size() const { return m_size; }
    // A new size empties the list.
    void SetSize(int width, int height);
    int Count() const { return int(m_images.size()); }
    // An image of another size is drawn centred into a cell of the list's size.
    int Add(const QImage& image);
    void Clear();
    QImage Image(int index) const;
    // The image for every mode (also disabled: no greying of our own).
    QIcon Icon(int index) const;

  signals:
    void changed();

  protected:
    QSize m_size;
    std::vector<QImage> m_images;
};

class TrImageListEx : public TrImageList {
    Q_OBJECT
  public:
    explicit TrImageListEx(QObject* owner = nullptr, int width = 16, int height = 16);

    bool StoreToDFM = true;
    bool StoreToExternalFile = false;
    QString ExternalFileName; // empty: owner's name + "_" + own name + ".rsc"
    double MinScaleToResize = 1.75;

    // Ends the set-up: loads the external file when it is used, then keeps
    // the images as loaded.
    void Loaded();
    void StoreAsOriginalImages();
    const TrImageList& OriginalImages() const { return m_original; }
    // Rebuilds the images at the loaded size times the ratio: below
    // MinScaleToResize each image stays as loaded, centred and clipped in its
    // cell; from it on the images are enlarged smoothly.
    void ResizeImages(double scaleRatio);

    // The run-time path of the external file (in the executable's folder).
    QString ExternalFilePath() const;
    // Throws ELibError "Failed to write ImageList data to stream".
    void SaveExternalFile() const;
    // A missing file leaves the images as they are; a file that holds no
    // image list throws ELibError "Failed to read ImageList data from stream".
    void LoadExternalFile();

    static QByteArray EncodeImages(const TrImageList& list);
    // False when the bytes hold no image list.
    static bool DecodeImages(const QByteArray& bytes, TrImageList& list);

  private:
    TrImageList m_original;
};

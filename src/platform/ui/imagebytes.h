#pragma once
// Pictures decoded from and encoded to bytes in memory. A picture file is
// read and written through the disk door (disk.h, fileops.h) like any other
// file; Qt's readers never open a path themselves.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QBuffer;
class QImageReader;

// Reads one picture out of `bytes` (which must outlive the reader), turning
// it as its EXIF orientation says.
class ImageFromBytes {
 public:
  explicit ImageFromBytes(const QByteArray& bytes);
  ~ImageFromBytes();
  ImageFromBytes(const ImageFromBytes&) = delete;
  ImageFromBytes& operator=(const ImageFromBytes&) = delete;

  bool canRead() const;
  // The picture's size from its header, before it is read (may be invalid).
  QSize size() const;
  QImage read();
  QString errorString() const;

 private:
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QImageReader> reader_;
};

// A picture as a file of `format` ("jpg", "png", ...) in memory. Returns ""
// or the encoder's reason.
QString EncodeImage(const QImage& image, const char* format, int quality, QByteArray& bytes);

/*
 * Puts a buffer over a byte array so that Qt's image reader and writer can use it as a device.
 */
#include "platform/ui/imagebytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

ImageFromBytes::ImageFromBytes(const QByteArray& bytes)
    : buffer_(std::make_unique<QBuffer>()), reader_(std::make_unique<QImageReader>()) {
  buffer_->setData(bytes);
  buffer_->open(QIODevice::ReadOnly);
  reader_->setDevice(buffer_.get());
  reader_->setAutoTransform(true);
}

// Defined here, where both member types are complete, as unique_ptr needs; reader_ is destroyed
// before the buffer it reads from.
ImageFromBytes::~ImageFromBytes() = default;

bool ImageFromBytes::canRead() const { return reader_->canRead(); }
QSize ImageFromBytes::size() const { return reader_->size(); }
QImage ImageFromBytes::read() { return reader_->read(); }
QString ImageFromBytes::errorString() const { return reader_->errorString(); }

QString EncodeImage(const QImage& image, const char* format, int quality, QByteArray& bytes) {
  bytes.clear();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  // An empty return means success, so a failure without a reason still gets a text.
  if (!writer.write(image)) return writer.errorString().isEmpty() ? QStringLiteral("write failed") : writer.errorString();
  return {};
}

#include "gpsmap/ui/picturefile.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <algorithm>
#include <filesystem>

#include "gpsmap/photofiles.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/ui/imagebytes.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"

namespace fs = std::filesystem;

namespace {

// The JPEG reader reports a file cut short only as a warning (it then fills
// the rest of the picture with grey); the warning is caught while a picture
// is read.
bool g_cutShort = false;
QtMessageHandler g_previousHandler = nullptr;

void CatchCutShort(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool jpeg = context.category && QByteArray(context.category).startsWith("qt.gui.imageio");
  if (jpeg && message.contains(QLatin1String("premature end"), Qt::CaseInsensitive)) {
    g_cutShort = true;
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
}

class CutShortWatch {
 public:
  CutShortWatch() {
    g_cutShort = false;
    g_previousHandler = qInstallMessageHandler(CatchCutShort);
  }
  ~CutShortWatch() { qInstallMessageHandler(g_previousHandler); }
  bool fired() const { return g_cutShort; }
};

std::string Invalid(const std::string& reason, const std::string& path) {
  return "Invalid picture (" + reason + "):\r\n" + path;
}

bool IsBitmapName(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() == 4 && QString::fromStdString(ext).compare(".bmp", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string ReadPicture(const std::string& path, QImage& image, disk::Stamp* stamp) {
  if (!disk::Exists(path)) return "File not found: " + path;
  if (disk::IsFolder(path)) return Invalid("a folder, not a file", path);
  StampedRead seen;
  if (std::string why = ReadStamped(path, seen); !why.empty()) return why + ": " + path;
  const std::string& raw = seen.bytes;
  if (raw.empty()) return Invalid("the file is empty", path);
  const QByteArray bytes = QByteArray::fromStdString(raw);
  ImageFromBytes reader(bytes);
  if (!reader.canRead()) return Invalid(reader.errorString().toStdString(), path);
  const QSize size = reader.size();
  if (size.isValid() &&
      static_cast<std::int64_t>(size.width()) * size.height() > kMaxPicturePixels)
    return "The picture is too large to show (" + std::to_string(size.width()) + " x " +
           std::to_string(size.height()) + " pixels):\r\n" + path;
  QImage read;
  {
    CutShortWatch watch;
    read = reader.read();
    if (!read.isNull() && watch.fired()) return Invalid("the file is incomplete", path);
  }
  if (read.isNull()) return Invalid(reader.errorString().toStdString(), path);
  image = read.convertToFormat(QImage::Format_RGB32);
  if (stamp) *stamp = seen.stamp;
  return {};
}

namespace {

// Whether `path`'s extension is ".jpg" in any letter case.
bool IsJpegName(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() == 4 && QString::fromStdString(ext).compare(".jpg", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string SavePictureAsJpeg(const QImage& image, const std::string& picturePath,
                              std::string& savedPath, const disk::Stamp* shownAsRead,
                              disk::Stamp* written) {
  savedPath.clear();
  if (image.isNull()) return "There is no picture to save.";
  QByteArray bytes;
  if (const QString why = EncodeImage(image, "jpg", kPhotoJpegQuality, bytes); !why.isEmpty())
    return "The picture could not be made a JPEG: " + why.toStdString();
  // The picture is the file shown, as it stands on disk (its folder may be
  // kept in another case); from here on it and the JPEG are used by the
  // names found.
  const disk::Exact picture(disk::Find(fs::path(picturePath)));
  const std::string built = SavedPicturePath(picture.string());
  std::string target;
  if (IsJpegName(picture.string())) {
    // "x.JPG" is saved as "x.jpg", unless another file holds that name: then
    // the picture is written over under its own name, and the other file
    // (another photo) is left as it is.
    target = built == picture.string() || disk::Exists(disk::Exact(built)) ? picture.string() : built;
  } else {
    // A bitmap (or any other picture) gets the JPEG of its name, written
    // over in the spelling it has on disk when there is one.
    target = disk::Find(built);
  }
  // The picture shown is written over, or replaced by its JPEG, only while
  // it is still the file the shown image was read from; a JPEG under
  // another name is made whole from the image.
  FileWriteLock shown;
  if (shownAsRead) {
    if (std::string why = shown.takeIfUnchanged(picture.path(), *shownAsRead); !why.empty()) return why;
  }
  FileChange other;
  if (target != picture.string()) {
    if (std::string why = other.beginWholeOutput(target); !why.empty()) return why;
  }
  if (std::string why = ReplaceFileSafelyAsNamed(target, bytes.toStdString()); !why.empty()) return why;
  savedPath = target;
  if (written) *written = disk::StampOf(target);
  // The shown picture's own file goes once the JPEG is whole, when the JPEG
  // took another name: a ".JPG" saved as ".jpg", or a bitmap.
  const bool shownGoes = target != picture.string() && (IsJpegName(picture.string()) || IsBitmapName(picture.string()));
  if (shownGoes && disk::Exists(picture)) {
    if (std::string why = MoveToRecycleBin(picture.path()); !why.empty())
      return "The picture was saved as " + target + ".\r\n" + picture.string() + " was kept: " + why;
  }
  return {};
}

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

// Every other file of the folder whose name is `saved`'s in another case.
std::vector<fs::path> SameNameOtherCase(const fs::path& saved) {
  std::vector<fs::path> out;
  std::vector<disk::Entry> entries;
  if (!disk::List(saved.parent_path(), entries).empty()) return out;
  const std::string want = QString::fromStdString(saved.filename().string()).toLower().toStdString();
  for (const disk::Entry& e : entries) {
    if (e.name != saved.filename().string() &&
        QString::fromStdString(e.name).toLower().toStdString() == want)
      out.push_back(saved.parent_path() / e.name);
  }
  return out;
}

bool IsBitmapName(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() == 4 && QString::fromStdString(ext).compare(".bmp", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string ReadPicture(const std::string& path, QImage& image) {
  if (!disk::Exists(path)) return "File not found: " + path;
  if (disk::IsFolder(path)) return Invalid("a folder, not a file", path);
  std::string raw;
  if (std::string why = disk::ReadAll(path, raw); !why.empty()) return why + ": " + path;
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
  return {};
}

std::string SavePictureAsJpeg(const QImage& image, const std::string& picturePath,
                              std::string& savedPath) {
  savedPath.clear();
  if (image.isNull()) return "There is no picture to save.";
  QByteArray bytes;
  if (const QString why = EncodeImage(image, "jpg", kPhotoJpegQuality, bytes); !why.isEmpty())
    return "The picture could not be made a JPEG: " + why.toStdString();
  const std::string target = SavedPicturePath(picturePath);
  // Written as named: the other spellings of the name go below.
  if (std::string why = ReplaceFileSafelyAsNamed(target, bytes.toStdString()); !why.empty()) return why;
  savedPath = target;
  // The same picture's other names go once the JPEG is whole.
  std::vector<fs::path> others = SameNameOtherCase(target);
  if (picturePath != target && IsBitmapName(picturePath) && disk::Exists(picturePath) &&
      std::find(others.begin(), others.end(), fs::path(picturePath)) == others.end())
    others.push_back(picturePath);
  std::string left;
  for (const fs::path& other : others) {
    if (std::string why = MoveToRecycleBin(other); !why.empty())
      left += "\r\n" + other.string() + " was kept: " + why;
  }
  if (!left.empty()) return "The picture was saved as " + target + "." + left;
  return {};
}

#pragma once
// Reading a photo file into an image and saving a labelled photo as JPEG.
//
// Rules a newcomer must not break:
//  - A picture that cannot be shown whole (missing, unreadable, empty, not an
//    image, cut short, or larger than kMaxPicturePixels) is refused with a
//    reason; nothing is shown half.
//  - Saving never loses the user's photo: the JPEG is encoded in memory and
//    put in place by ReplaceFileSafely (the file it replaces goes to the
//    recycle bin). Only after the new file is whole do the other names of
//    the same picture go to the recycle bin: a ".bmp" original, and a name
//    that differs from the saved one only in letter case ("x.JPG" beside the
//    new "x.jpg"), so one file is left as on the platforms the photos come
//    from. A ".gif" or ".jpeg" original stays as it is.
#include <QImage>
#include <cstdint>
#include <string>

// Qt's own default allocation limit (256 MB) in 32-bit pixels.
inline constexpr std::int64_t kMaxPicturePixels = 256LL * 1024 * 1024 / 4;

// The JPEG quality of a saved photo.
inline constexpr int kPhotoJpegQuality = 75;

// Reads the picture at `path` (file-system bytes), turned upright by its
// orientation tag. Returns "" or the reason it cannot be shown.
std::string ReadPicture(const std::string& path, QImage& image);

// Saves `image` as a JPEG at SavedPicturePath(picturePath). Returns "" on
// full success. `savedPath` is set once the JPEG is in place, so a text
// together with a `savedPath` means the photo was saved but an old name
// could not be moved to the recycle bin (it is left where it was).
std::string SavePictureAsJpeg(const QImage& image, const std::string& picturePath,
                              std::string& savedPath);

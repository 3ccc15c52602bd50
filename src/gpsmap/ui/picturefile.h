#pragma once
// Reading a photo file into an image and saving a labelled photo as JPEG.
//
// Rules a newcomer must not break:
//  - A picture that cannot be shown whole (missing, unreadable, empty, not an
//    image, cut short, or larger than kMaxPicturePixels) is refused with a
//    reason; nothing is shown half.
//  - Saving never loses the user's photo: the JPEG is encoded in memory and
//    put in place by ReplaceFileSafely (the file it replaces goes to the
//    recycle bin). Only after the new file is whole does the shown picture's
//    own file go to the recycle bin when the JPEG took another name: a
//    ".bmp" original, or "x.JPG" saved as "x.jpg". A ".gif" or ".jpeg"
//    original stays as it is.
//  - The picture is found once (its folder may be kept in another case) and
//    used by that name. A file whose name differs from it only in case is
//    another photo: "x.JPG" beside another "x.jpg" is written over under its
//    own name, and the other file is never written over or removed.
#include <QImage>
#include <cstdint>
#include <string>

#include "platform/disk.h"

// Qt's own default allocation limit (256 MB) in 32-bit pixels.
inline constexpr std::int64_t kMaxPicturePixels = 256LL * 1024 * 1024 / 4;

// The JPEG quality of a saved photo.
inline constexpr int kPhotoJpegQuality = 75;

// Reads the picture at `path` (file-system bytes), turned upright by its
// orientation tag. Returns "" or the reason it cannot be shown. `stamp`,
// when given, is set to the file's stamp as read.
std::string ReadPicture(const std::string& path, QImage& image, disk::Stamp* stamp = nullptr);

// Saves `image` as a JPEG at SavedPicturePath(picturePath). Returns "" on
// full success. `savedPath` is set once the JPEG is in place, so a text
// together with a `savedPath` means the photo was saved but an old name
// could not be moved to the recycle bin (it is left where it was). With
// `shownAsRead` (the stamp of the picture file when `image` was read from
// it), the picture is saved only while that file is still as read, under
// its lock; else nothing is written (ChangedSinceReadText). `written`,
// when given, is set with `savedPath` to the JPEG's stamp as this save left
// it, taken under its lock: a later save over it checks against that one,
// so a write by another program once the lock is let go is not taken for
// this one's.
std::string SavePictureAsJpeg(const QImage& image, const std::string& picturePath,
                              std::string& savedPath, const disk::Stamp* shownAsRead = nullptr,
                              disk::Stamp* written = nullptr);

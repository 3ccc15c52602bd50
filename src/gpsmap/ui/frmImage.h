#pragma once
// frmImage, "Picture Viewer": one photograph of a survey mark at its own
// size with scroll bars; labels stamped onto it with a left click, taken
// back with Undo; saved as a JPEG under its own name; printed; F10 browses
// the JPEG files of the folder LastDatDirectory.
//
// How a caller uses it (gpsmap/ui/viewphoto.h does this for the photo
// commands): set PicNumber, PicDirection and PicDate, call ShowPhoto(path)
// (loads the picture and makes it PicFName), then ShowModal(). Exit and
// Save && Exit only hide the window, so its values and picture carry over to
// the next caller; Esc and the close box unload it.
//
// Rules a newcomer must not break:
//  - PicFName is the picture shown: Undo reloads it, Exit and Save && Exit
//    save over it (a picture chosen with F10 becomes PicFName).
//  - Every save writes a JPEG through picturefile.h (SavePictureAsJpeg):
//    the user's photo is never overwritten in place and never lost.
//  - Print puts the loaded picture on paper, without the labels not yet
//    saved (the labels are in the drawn image only).
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <string>

#include "platform/disk.h"

class QAction;
class QComboBox;
class QScrollBar;

// Picture2: the picture box, as large as its picture; what the user clicks.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

 signals:
  void mouseDown(Qt::MouseButton button, QPoint at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

class frmImage : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmImage(QWidget* parent = nullptr);
  ~frmImage() override;

  // --- Public values ------------------------------------------------------------
  std::string PicFName;      // the picture file shown (file-system bytes)
  std::string PicNumber;     // "1", "2" or "3"
  std::string PicDirection;  // compass direction of photo 3
  std::string PicDate;       // yyyymmdd

  // Shows a picture file, with no label pending or unsaved; "" or the
  // reason it cannot be shown (the window then keeps what it showed). Does
  // not change PicFName.
  std::string LoadPic(const std::string& path);
  // LoadPic, and the picture becomes PicFName (ShowPhoto's part).
  std::string ShowPicture(const std::string& path);
  // Lays the picture box and scroll bars out for the window's size.
  void Form_Resize();
  // Shows the window maximized and modal; returns when it hides or unloads:
  // true when it hid (Exit, Save && Exit), false when Esc or the close box
  // unloaded it (its values went with it, and the window is gone).
  bool ShowModal();

  // --- Event handlers (public for menus, callers and tests) ------------------------
  void mnuFileSave_Click();
  void mnuExit_Click();
  void mnuStdLabel_Click();
  void mnuInsLbl_Click();
  void mnuUndo_Click();
  void mnuPrint_Click();
  void Picture2_MouseDown(Qt::MouseButton button, QPoint at);
  void cboPicViewer_Click(int index);
  void HScroll1_Change(int value);
  void VScroll1_Change(int value);
  // Esc and F10; true when the key was taken.
  bool Form_KeyDown(int key);

  bool PicSaved() const { return blnPicSaved; }
  bool LabelPending() const { return blnLabelPending; }
  const std::string& LabelText() const { return strLabelText; }
  // The picture as loaded and as drawn (with its labels).
  const QImage& LoadedPicture() const { return picture_; }
  const QImage& DrawnPicture() const;

  QAction* action(const QString& name) const;
  QComboBox* cboPicViewer = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QWidget* Picture1 = nullptr;
  PictureBox* Picture2 = nullptr;

 signals:
  void hidden();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  void LabelPointer();
  void NormalPointer();
  void PendLabel(const std::string& text);
  // Saves the drawn picture as a JPEG; false (message shown) on failure.
  bool SavePicture();
  void HidePicViewer();

  bool blnPicSaved = true;
  bool blnLabelPending = false;
  std::string strLabelText;
  QImage picture_;  // as loaded from the file
  disk::Stamp pictureStamp_;  // the file's stamp when picture_ was read from it
  bool labelPointer_ = false;
};

// The shared viewer, loaded on first use; after Esc or the close box
// unloaded it, the next use loads it afresh.
frmImage* ImageWindow();
bool IsImageWindowLoaded();

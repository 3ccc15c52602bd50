#pragma once
// The window side of the database photos (webtools/photolist.h): the
// description window's "web" button (the open mark's photos listed, the one
// picked downloaded and shown in the picture viewer) and the main window's
// "List Photos in IDB" (the project's photo report in the text viewer).
class QWidget;
class frmDescription;

// Sets the description window's GetPhotoList to ShowDatabasePhotos.
void InstallPhotoList(frmDescription* form);
// cmdPhotoList: the PID box's photos in frmListings; the picked one
// downloaded to Temp.jpg and shown modally. A failed download shows its
// error and no viewer.
void ShowDatabasePhotos(frmDescription* form);
// WebTools > List Photos in IDB on the open project (strDesFileName).
void mnuListPhotoIDB_Click(QWidget* owner);

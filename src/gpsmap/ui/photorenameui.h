#pragma once
// Tools > "Rename Photos Using .des File" and "Rename Photos Without .des
// File": the photo folder confirmed or picked, the renaming of
// gpsmap/photorename.h, and its report in the text viewer (shown without
// waiting). A stopped command shows why ("Error" title) and no report.
class QWidget;

void mnuRenPhoto_Click(QWidget* mainWindow);
void mnuRenWODes_Click(QWidget* mainWindow);

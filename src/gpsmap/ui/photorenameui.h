#pragma once
// Tools > "Rename Photos Using .des File" and "Rename Photos Without .des
// File": the photo folder confirmed or picked, the renaming of
// gpsmap/photorename.h, and its report in the text viewer (shown without
// waiting). A stopped command shows why, titled "Error " and the error's
// number (`errorNumber` of the failure's description), and no report.
#include <functional>
#include <string>

class QWidget;

using ErrorNumberFor = std::function<int(const std::string& why)>;
void mnuRenPhoto_Click(QWidget* mainWindow, const ErrorNumberFor& errorNumber);
void mnuRenWODes_Click(QWidget* mainWindow, const ErrorNumberFor& errorNumber);

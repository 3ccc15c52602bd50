#pragma once
// The window side of the web request layer: InstallWebUi() gives FetchUrl
// its log-in dialog (frmLogin over `owner`), its busy pointer and its pause
// between tries, which repaints the windows but lets no key or mouse input
// through. ProcessingProgress() moves the processing window's bar and label
// during a batch download.
#include <string>
#include <vector>

#include "datasheet/batchdownload.h"

struct HeldMark;            // webimport.h
enum class HeldPidsAnswer;  // webimport.h

class QWidget;

void InstallWebUi(QWidget* owner);
// Waits `seconds` handling only repaints and timers (no user input).
void PauseWithoutInput(int seconds);
DownloadProgress ProcessingProgress();

// The one question about the PIDs of an import the project already holds
// (HeldPidsQuestion): Yes replaces them, No skips them, Cancel imports
// nothing.
HeldPidsAnswer AskHeldPids(const std::vector<HeldMark>& held, const std::string& title);

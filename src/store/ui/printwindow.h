#pragma once
// Printing a window as the user sees it: the window's image scaled to fit one
// page. The tool windows' Print buttons ask for the printer through the
// prompts seam's printer dialog, whose paper and copies the job keeps.
class QPrinter;
class QWidget;

// The window's image on one page of `printer` (a page a copy where the
// printer cannot make the copies itself).
void PrintWindowImage(QWidget& window, QPrinter& printer);
// Asks for a printer through the prompts seam, then prints the image.
void PrintWindowWithDialog(QWidget& window);

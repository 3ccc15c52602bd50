#pragma once
// Printing a window as the user sees it: the window's image scaled to fit one
// page. The tool windows' Print buttons ask for the printer through the
// system print dialog; tests print straight to a PDF printer.
class QPrinter;
class QWidget;

// The window's image on one page of `printer`.
void PrintWindowImage(QWidget& window, QPrinter& printer);
// Asks for a printer with the system print dialog, then prints the image.
void PrintWindowWithDialog(QWidget& window);

#pragma once
// Code-page conversion at the window boundary. Record and file text is one
// byte per character in Windows-1252; it is held in std::string everywhere
// and turned into QString only where a window shows or takes it.
#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

// Windows-1252 bytes to QString. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same-numbered C1 codes.
QString FromCp1252(std::string_view bytes);

// QString to Windows-1252 bytes; a character the code page cannot hold
// becomes '?'.
std::string ToCp1252(const QString& text);

// File and folder names are the exception: they keep the bytes the file system
// knows them by (UTF-8 here), or a name such as "Café" would no longer open.
// Paths taken from or shown in a window (file dialogs, folder boxes) cross
// with these, never with the two above.
QString FromPathBytes(std::string_view path);
std::string ToPathBytes(const QString& path);

// A file or folder name written into a text of the programs (a listing, a
// report): the file system's bytes turned into the Windows-1252 text of the
// same characters, so that every reader of the text shows the name as the
// file system has it; a character the code page cannot hold becomes '?'.
std::string PathToCp1252(std::string_view path);

// A message text (a message box, an input prompt, a dialog title): its own
// words are Windows-1252, but the file and folder names it quotes are the
// file system's bytes (UTF-8 here), put in as they stand. A well-formed UTF-8
// sequence of two to four bytes reads as the character it encodes; every
// other byte as Windows-1252. Plain Windows-1252 text reads differently only
// where an accented capital letter is directly followed by a symbol of
// 0x80-0xBF ("Ã¼"), which no text of the programs holds.
QString FromMessageText(std::string_view text);

// UTF-8 text (a web reply that says it is UTF-8) to Windows-1252 bytes: each
// well-formed sequence of two to four bytes becomes its character, or, when
// the code page cannot hold it, what `unheld` makes of its code point; every
// other byte stays as it is (text that was not UTF-8 after all). A leading
// byte-order mark is dropped.
std::string Utf8ToCp1252(std::string_view text, const std::function<std::string(char32_t)>& unheld);

// One Windows-1252 byte to its Unicode code point, and back (-1 if none).
char32_t Cp1252ToUnicode(unsigned char b);
int UnicodeToCp1252(char32_t c);

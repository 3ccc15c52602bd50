#pragma once
// The programs' own icon, drawn rather than shipped as a picture file: a
// bronze survey disk, with a triangle for Parvane (a station mark) and a
// level bar for Lumbrate (a bench mark). Each program's main() gives it to
// the application, so every window (title bars, the About box's icon)
// shows it.
#include <QIcon>
#include <string>

QIcon ProgramIcon(const std::string& title);

#pragma once
// A paste that meets a box's typing rule as typed keys do, for the forms
// whose boxes are ruled key by key (the leveling record editors and the
// reset windows), taken through RoutePaste (fieldbinding.h).
//
// Every character of `text` goes through `rule` in turn, as though typed at
// the caret (over the selection), and what the rule gives is put in, as one
// edit. A character the rule does not let through (one it refuses or drops,
// a line break, a TAB or another control character) refuses the whole
// paste: the box keeps its text, caret and selection, and `beep` sounds for
// a control character (the rule sounds its own refusals). Returns true when
// the text went in.
#include <QString>
#include <functional>

#include "store/ui/fieldbinding.h"

class QLineEdit;

bool PasteThroughRule(QLineEdit* edit, const QString& text, const KeyRule& rule,
                      const std::function<void()>& beep);

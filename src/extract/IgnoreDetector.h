// SPDX-License-Identifier: MIT
#pragma once
// The likely-ignore detector: judges whether an extracted string is meant for translators or is a
// component name, font name, format mask, field name, SQL text, file name and the like.
#include <QString>
#include <QStringList>

class TPoEntry;

// True when the entry seems to need translation. Otherwise false, after a reason line such as
// "#  Seems like a format string" was appended to entry.UserCommentList. An empty msgid (a header)
// is translatable. Markers are the lines of the ignore-marker file ("prefix=shown name"), or null.
bool LooksTranslatable(TPoEntry& entry, const QStringList* markers);

// The same judgement for a string that the forms use only as the name of one of their components:
// untranslatable, with the reason "#  Seems like a component name", unless an earlier rule gave
// another one.
bool LooksTranslatable(TPoEntry& entry, const QStringList* markers, bool onlyComponentNames);

// Whether the "#." line at Index of AutoComments is the Name of a parameter item of a form
// ("Params = <", "item", "DataType = ..." on the three lines before the one its reference names).
// The reference is the next line; its file, when relative, is taken from the current folder.
// Any failure to read the file makes the test fail quietly.
bool IsParameterItem(const QStringList& autoComments, qsizetype index);

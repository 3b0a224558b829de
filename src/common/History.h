// SPDX-License-Identifier: MIT
#pragma once
// History lists (most recent first) kept in settings files under the keys Ident0, Ident1, ...,
// and lookups in name-value lists.
#include <QString>
#include <QStringList>

class IniFile;

// Reads Ident0 ... Ident(MaxCount-1) of Section into List (Ident "" means "History"), skipping
// empty values. List is left unchanged when the section does not exist. With Decode, "#" is read
// back as a double quote.
void LoadHistory(const IniFile& ini, const QString& section, const QString& ident, bool decode, int maxCount,
                 QStringList& list);
void LoadHistory(const QString& iniName, const QString& section, const QString& ident, bool decode,
                 int maxCount, QStringList& list);

// Writes the first min(MaxCount, count) entries as Ident0, Ident1, ...; with Erase the section is
// erased first, else keys beyond the written ones stay. With Encode, double quotes become "#".
// The file-name form writes the file back at once.
void SaveHistory(IniFile& ini, const QString& section, const QString& ident, bool erase,
                 const QStringList& list, int maxCount, bool encode);
void SaveHistory(const QString& iniName, const QString& section, const QString& ident, bool erase,
                 const QStringList& list, int maxCount, bool encode);

// Puts S at the top: an entry equal to S ignoring case is moved there and takes S's letter case;
// otherwise entries are dropped from the end so that the list keeps at most MaxCount entries.
// Nothing happens for an empty S.
void AddToHistory(QStringList& list, const QString& s, int maxCount);

// Index of the first entry whose trimmed part before Separator equals Name ignoring case;
// entries without Separator are skipped; -1 when none.
int FindByName(const QStringList& list, const QString& name, QChar separator = u'=');
// Trimmed part before Separator of entry Index; "" when out of range or without Separator.
QString GetNameAt(const QStringList& list, int index, QChar separator = u'=');

// Deletes the empty entries at the end of List.
void RemoveEmptyTail(QStringList& list);

// SPDX-License-Identifier: MIT
#include "common/History.h"

#include "common/IniFile.h"

namespace {

// Moves most-recent-first lists between memory and numbered keys of a settings section, and looks
// up names in lists of name-value entries. Loading and saving build their keys from the same
// prefix, so a list must be read with the ident it was written with. The overloads taking a file
// name open the settings themselves and pass the work to the IniFile ones; the remaining functions
// change or search only the list they are given.
QString KeyPrefix(const QString& ident) {
    return ident.isEmpty() ? QStringLiteral("History") : ident;
}

// The part before Separator, trimmed; false when the entry has none.
bool NameOf(const QString& entry, QChar separator, QString& name) {
    // The first separator decides: "a=b=c" gives "a", and "=x" gives an empty name but still
    // counts as found.
    const qsizetype at = entry.indexOf(separator);
    if (at < 0) return false;
    name = entry.left(at).trimmed();
    return true;
}

}  // namespace

void LoadHistory(const IniFile& ini, const QString& section, const QString& ident, bool decode, int maxCount,
                 QStringList& list) {
    if (!ini.SectionExists(section)) return;
    list.clear();
    const QString prefix = KeyPrefix(ident);
    for (int i = 0; i < maxCount; ++i) {
        QString value = ini.ReadString(section, prefix + QString::number(i), {});
        // Gaps close up: with only keys 0 and 2 filled, their values become entries 0 and 1.
        if (value.isEmpty()) continue;
        if (decode) value.replace(u'#', u'"');
        list << value;
    }
}

void LoadHistory(const QString& iniName, const QString& section, const QString& ident, bool decode,
                 int maxCount, QStringList& list) {
    LoadHistory(IniFile(iniName), section, ident, decode, maxCount, list);
}

void SaveHistory(IniFile& ini, const QString& section, const QString& ident, bool erase,
                 const QStringList& list, int maxCount, bool encode) {
    if (erase) ini.EraseSection(section);
    const QString prefix = KeyPrefix(ident);
    const qsizetype count = qMin<qsizetype>(maxCount, list.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString value = list[i];
        if (encode) value.replace(u'"', u'#');
        ini.WriteString(section, prefix + QString::number(i), value);
    }
}

void SaveHistory(const QString& iniName, const QString& section, const QString& ident, bool erase,
                 const QStringList& list, int maxCount, bool encode) {
    // Loads the whole file first, so that UpdateFile writes the other sections back too; it throws
    // if that load failed.
    IniFile ini(iniName);
    SaveHistory(ini, section, ident, erase, list, maxCount, encode);
    ini.UpdateFile();
}

void AddToHistory(QStringList& list, const QString& s, int maxCount) {
    if (s.isEmpty()) return;
    qsizetype at = 0;
    while (at < list.size() && list[at].compare(s, Qt::CaseInsensitive) != 0) ++at;
    if (at < list.size()) {
        // Taking the old entry out first keeps the length unchanged after the prepend.
        list.removeAt(at);
    } else {
        // Never more than MaxCount, even when the list came in longer.
        while (!list.isEmpty() && list.size() >= maxCount) list.removeLast();
    }
    list.prepend(s);
}

// Name itself is not trimmed, so one with outer blanks matches nothing.
int FindByName(const QStringList& list, const QString& name, QChar separator) {
    QString entryName;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (NameOf(list[i], separator, entryName) && entryName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString GetNameAt(const QStringList& list, int index, QChar separator) {
    QString name;
    // The range test must come first, as it guards list[index].
    if (index < 0 || index >= list.size() || !NameOf(list[index], separator, name)) return {};
    return name;
}

// Empty entries before the last filled one stay: "a", "", "b", "" becomes "a", "", "b".
void RemoveEmptyTail(QStringList& list) {
    while (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
}

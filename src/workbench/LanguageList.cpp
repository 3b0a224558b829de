// SPDX-License-Identifier: MIT
#include "workbench/LanguageList.h"

#include "common/History.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "workbench/LanguageCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTextStream>

// Keeps a project's languages in a Qt list model and edits them through the selection. Entry texts
// read "code - name" and are split at the first dash; LoadLanguageNames supplies them, and
// SetLanguages looks them up by each language's index. A row packs that index and the option bits
// into one word, which Languages unpacks again. TLanguageListEditor changes rows through the
// model's methods, which notify the views, and then sets the selection anew, since row numbers may
// have shifted.
QString LanguageCodeOf(const QString& text) {
    const qsizetype dash = text.indexOf(u'-');
    return dash < 0 ? QString() : text.left(dash).trimmed();
}

// Without a dash the whole text counts as the name, whereas LanguageCodeOf then returns an empty
// code. A later dash stays part of the name.
QString LanguageNameOf(const QString& text) {
    const qsizetype dash = text.indexOf(u'-');
    return (dash < 0 ? text : text.mid(dash + 1)).trimmed();
}

namespace {

bool ReadNameFile(const QString& fileName, QStringList& names) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd()) lines << in.readLine();
    // Only the tail is trimmed: a line's position is the index by which languages refer to their
    // names, so blank lines in between must stay.
    RemoveEmptyTail(lines);
    names = lines;
    return true;
}

}  // namespace

// The language is the outer loop, so a file in the UI language from a later folder wins over an
// English one from an earlier folder. With "de" and folders A and B the order is A de, B de, A en,
// B en, then the built-in names. Folders must end in a separator, and a file that cannot be opened
// is passed over.
QStringList LoadLanguageNames(const QStringList& dataFolders, const QString& uiLanguage) {
    QStringList names;
    for (const QString& ext : {uiLanguage, QStringLiteral("en")}) {
        if (ext.isEmpty()) continue;
        for (const QString& folder : dataFolders) {
            const QString fileName = folder + QStringLiteral("Lang/languages.") + ext;
            if (QFileInfo(fileName).isFile() && ReadNameFile(fileName, names)) return names;
        }
    }
    names = BuiltInLanguageNames();
    return names;
}

int ConfigLanguageIndex(const QString& value, QStringList& names) {
    QString code = value;
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // toInt() also returns 0 for text such as "de", so without IsNumber that would be taken for
    // legacy entry 0. A number outside the table is looked up as it stands.
    if (isNumber && number >= 0 && number < LegacyLanguageCodes().size())
        code = LegacyLanguageCodes()[number];
    const int index = FindOrAddLanguage(names, code);
    // An unusable value falls back to the first entry. Names may have grown by one entry for a
    // code it lacked.
    return index < 0 ? 0 : index;
}

TLanguageListModel::TLanguageListModel(QObject* parent) : QAbstractListModel(parent) {}

int TLanguageListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent asks for the children of a row, and a flat list has none.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant TLanguageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size()) return {};
    const TLanguageEntry& entry = entries_[index.row()];
    if (role == Qt::DisplayRole) return entry.Text;
    if (role == WordRole) return entry.Word;
    if (role == ErrorsRole) return entry.HasErrors;
    if (role == CompletionRole) return entry.Completion;
    if (role == Qt::ToolTipRole) {
        // The whole name, which a narrow list cuts, the counts behind the bar, and what the red
        // mark stands for.
        QString tip = entry.Text;
        // A negative Completion means that there are no statistics, so the tip leaves the counts
        // out.
        if (entry.Completion >= 0)
            tip += u'\n' + SafeFormat(_("%u translated, %u to revise, %u not translated"),
                                      {entry.Translated, entry.Fuzzy, entry.Untranslated});
        if (!entry.HasErrors) return tip;
        return tip + u'\n' +
               (entry.Refused.isEmpty() ? _("Format strings of the translation no longer fit the original")
                                        : entry.Refused);
    }
    return {};
}

void TLanguageListModel::SetLanguages(const QList<TProjectLanguage>& languages, const QStringList& names) {
    beginResetModel();
    entries_.clear();
    for (const TProjectLanguage& language : languages)
        entries_ << TLanguageEntry{names.value(language.Index), language.Word()};
    endResetModel();
}

// Returns the rows in their present order, so moves in the list carry over to the result.
QList<TProjectLanguage> TLanguageListModel::Languages() const {
    QList<TProjectLanguage> languages;
    for (const TLanguageEntry& entry : entries_)
        languages << TProjectLanguage{int(entry.Word & lwIndexMask), int(entry.Word / lwOptionsUnit)};
    return languages;
}

int TLanguageListModel::Append(const QString& text, quint32 word) {
    const int row = Count();
    // Qt requires this announcement before the data changes; the new row's number equals the old
    // count.
    beginInsertRows(QModelIndex(), row, row);
    entries_ << TLanguageEntry{text, word};
    endInsertRows();
    return row;
}

void TLanguageListModel::Remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    entries_.removeAt(row);
    endRemoveRows();
}

void TLanguageListModel::Exchange(int a, int b) {
    if (a == b) return;
    entries_.swapItemsAt(a, b);
    // dataChanged expects the upper row first, hence min and max: exchanging 4 and 1 reports rows
    // 1 to 4. A selection stays at its row number and does not follow the entry.
    Q_EMIT dataChanged(index(std::min(a, b)), index(std::max(a, b)));
}

void TLanguageListModel::SetBits(int row, quint32 mask, bool on) {
    quint32& word = entries_[row].Word;
    // With bits 0101, switching on mask 0010 gives 0111, and switching off mask 0100 gives 0001.
    // An unchanged word sends no signal.
    const quint32 changed = on ? (word | mask) : (word & ~mask);
    if (changed == word) return;
    word = changed;
    Q_EMIT dataChanged(index(row), index(row));
}

void TLanguageListModel::SetErrorMark(int row, bool flag, const QString& refused) {
    // The text is compared as well, because the tooltip shows it and it can change while the flag
    // stays set.
    if (entries_[row].HasErrors == flag && entries_[row].Refused == refused) return;
    entries_[row].HasErrors = flag;
    entries_[row].Refused = refused;
    Q_EMIT dataChanged(index(row), index(row));
}

// Null statistics reset the row to -1 and zero counts.
void TLanguageListModel::SetCompletion(int row, const TPoStatistics* stats) {
    TLanguageEntry& e = entries_[row];
    const int percent = stats ? StatPercent(stats->Translated, stats->Entries) : -1;
    const int translated = stats ? stats->Translated : 0, fuzzy = stats ? stats->Fuzzy : 0,
              untranslated = stats ? stats->Untranslated : 0;
    // The percentage alone is not enough: if one of 10 entries goes from fuzzy to untranslated, it
    // stays the same, but the tooltip's counts differ.
    if (e.Completion == percent && e.Translated == translated && e.Fuzzy == fuzzy && e.Untranslated == untranslated)
        return;
    e.Completion = percent;
    e.Translated = translated;
    e.Fuzzy = fuzzy;
    e.Untranslated = untranslated;
    Q_EMIT dataChanged(index(row), index(row));
}

TLanguageListEditor::TLanguageListEditor(TLanguageListModel& model, QItemSelectionModel& selection)
    : model_(model), selection_(selection) {}

// Goes through the model from the top, so the rows come out ascending whatever the order of
// selecting; RemoveSelected depends on that.
QList<int> TLanguageListEditor::SelectedRows() const {
    QList<int> rows;
    for (int row = 0; row < model_.Count(); ++row)
        if (selection_.isSelected(model_.index(row))) rows << row;
    return rows;
}

int TLanguageListEditor::SingleSelected() const {
    const QList<int> rows = SelectedRows();
    // -1 stands both for no selection and for several rows.
    return rows.size() == 1 ? rows.first() : -1;
}

int TLanguageListEditor::OptionsRow() const {
    const QModelIndex current = selection_.currentIndex();
    // Qt can keep a current index on a row that is no longer selected, so it counts only while
    // selected; otherwise the first selected row is used.
    if (current.isValid() && selection_.isSelected(current)) return current.row();
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TLanguageListEditor::SelectOnly(int row) {
    // Callers pass -1 to select nothing. clearSelection() leaves the current index in place.
    if (row < 0 || row >= model_.Count()) {
        selection_.clearSelection();
        return;
    }
    selection_.setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
}

int TLanguageListEditor::Add(const QString& text, int index) {
    selection_.clearSelection();
    // The mask keeps the index from spilling into the option bits, where the mark for a new
    // language is set.
    const int row = model_.Append(text, (quint32(index) & lwIndexMask) | lwNewLanguage);
    SelectOnly(row);
    return row;
}

bool TLanguageListEditor::RemoveSelected() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) return false;
    // Runs from the last row up, because each removal shifts the rows below it: with 1 and 3
    // selected, removing 1 first would turn 3 into the former row 4.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) model_.Remove(rows[i]);
    SelectOnly(model_.Count() > 0 ? 0 : -1);
    return true;
}

bool TLanguageListEditor::Move(int delta) {
    const int row = SingleSelected();
    const int target = row + delta;
    // Row has to be tested too: without a single selection it is -1, and moving down would give
    // the valid target 0.
    if (row < 0 || target < 0 || target >= model_.Count()) return false;
    model_.Exchange(row, target);
    SelectOnly(target);
    return true;
}

bool TLanguageListEditor::MoveUp() {
    return Move(-1);
}

bool TLanguageListEditor::MoveDown() {
    return Move(1);
}

void TLanguageListEditor::SelectAll() {
    if (model_.Count() == 0) return;
    // Adds to the selection without moving the current index, so a selected current row remains
    // the one OptionsRow returns.
    selection_.select(QItemSelection(model_.index(0), model_.index(model_.Count() - 1)),
                      QItemSelectionModel::Select);
}

// The first row stays selected; only an empty list ends up with no selection.
void TLanguageListEditor::SelectNone() {
    SelectOnly(model_.Count() > 0 ? 0 : -1);
}

// A count of 0 takes the plural caption, as in CopyButtonCaption.
QString MergeButtonCaption(int selectedCount) {
    return selectedCount == 1 ? _("Merge translation with template") : _("Merge translations with template");
}

QString CopyButtonCaption(int selectedCount) {
    return selectedCount == 1 ? _("Copy MO file to binary folder of project")
                              : _("Copy MO files to binary folder of project");
}

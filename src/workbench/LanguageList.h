// SPDX-License-Identifier: MIT
#pragma once
// The project's list of target languages: each entry a display text ("de - German") and a word
// holding the index in the language-name list, the incomplete mark and three merge options.
// A plain item model, so the list's rules run and are tested without a window; the window's
// list view shows it and keeps the selection in a QItemSelectionModel.
#include "workbench/ProjectSettings.h"

#include "workbench/PoStatistics.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class QItemSelectionModel;

// Bits of an entry's word.
inline constexpr quint32 lwIndexMask = 0x0FFF;       // index in the language-name list
inline constexpr quint32 lwIncomplete = 1u << 12;    // untranslated or fuzzy entries remain; never stored
inline constexpr quint32 lwAutoComments = 1u << 13;  // retain automatic comments when merging
inline constexpr quint32 lwHistory = 1u << 14;       // retain obsolete translations when merging
inline constexpr quint32 lwBackup = 1u << 15;        // create a backup file when merging
// What a language added to the list merges with: the template's comments (the editor's context),
// the obsolete translations and a backup, so that nothing of the translator's is lost unasked.
inline constexpr quint32 lwNewLanguage = lwAutoComments | lwHistory | lwBackup;
// The stored options number of a word (bits 13 and up, counted from 0).
inline constexpr quint32 lwOptionsUnit = 8192;

// Text before the first "-", trimmed ("" without a "-").
QString LanguageCodeOf(const QString& text);
// Text after the first "-", trimmed (the whole text, trimmed, without a "-").
QString LanguageNameOf(const QString& text);

// The language-name list: Lang/languages.<UiLanguage> below the first data folder that has it,
// else Lang/languages.en, else the built-in list; empty lines at the end dropped.
QStringList LoadLanguageNames(const QStringList& dataFolders, const QString& uiLanguage);

// The entry of Names that the "Language" key of the program settings names: a code, or a
// position in the legacy number table (0 to 28); the first entry when it names none. A code
// Names lacks (one a project added, "sr@latin") is appended as project loading appends it.
int ConfigLanguageIndex(const QString& value, QStringList& names);

struct TLanguageEntry {
    QString Text;
    quint32 Word = 0;
    bool HasErrors = false;  // format strings that no longer fit, or a file refused; never stored
    QString Refused;         // why the reader refuses the translation; never stored
    int Completion = -1;  // translated entries of the counted ones in percent; -1: not known, never stored
    // The counts behind Completion (each entry in one of them), for the tooltip; never stored.
    int Translated = 0, Fuzzy = 0, Untranslated = 0;
    bool operator==(const TLanguageEntry&) const = default;
};

class TLanguageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int WordRole = Qt::UserRole;
    static constexpr int ErrorsRole = Qt::UserRole + 1;
    static constexpr int CompletionRole = Qt::UserRole + 2;

    explicit TLanguageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<TLanguageEntry>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }
    const TLanguageEntry& At(int row) const { return entries_.at(row); }

    // The entries of a project's list: display text and index from Names.
    void SetLanguages(const QList<TProjectLanguage>& languages, const QStringList& names);
    // The list as the project settings store it (without the incomplete marks).
    QList<TProjectLanguage> Languages() const;

    QString LanguageCode(int row) const { return LanguageCodeOf(At(row).Text); }
    QString LanguageName(int row) const { return LanguageNameOf(At(row).Text); }

    // Appends an entry and gives its row.
    int Append(const QString& text, quint32 word);
    void Remove(int row);
    void Exchange(int a, int b);
    // Sets or clears the bits of Mask in the word of Row, leaving every other bit as it was.
    void SetBits(int row, quint32 mask, bool on);
    bool HasBits(int row, quint32 mask) const { return (At(row).Word & mask) == mask; }
    void SetIncompleteMark(int row, bool flag) { SetBits(row, lwIncomplete, flag); }
    // Refused: why the reader refuses the file, empty for format strings that no longer fit.
    void SetErrorMark(int row, bool flag, const QString& refused = {});
    // The bar and its tooltip from the translation's counts; none: not known (no bar).
    void SetCompletion(int row, const TPoStatistics* stats);

private:
    QList<TLanguageEntry> entries_;
};

// The editing commands of the list, on the model and the view's selection.
class TLanguageListEditor {
public:
    TLanguageListEditor(TLanguageListModel& model, QItemSelectionModel& selection);

    // The rows selected, in ascending order.
    QList<int> SelectedRows() const;
    // The one selected row, or -1 when none or several are selected. The focused row is not
    // used: with ctrl-clicks it can be a row the user left unselected.
    int SingleSelected() const;
    // The row whose options the option boxes show and change: the current row when it is
    // selected, else the first selected row; -1 when nothing is selected.
    int OptionsRow() const;

    // Clears the selection, appends the entry and selects it alone. Gives its row.
    int Add(const QString& text, int index);
    // Deletes the selected entries; the first remaining one is selected. False when none was.
    bool RemoveSelected();
    // Moves the single selected entry one place; false when there is none or it cannot move.
    bool MoveUp();
    bool MoveDown();
    void SelectAll();
    // Clears the selection and selects the first entry.
    void SelectNone();
    // Makes Row the current and only selected row (nothing for an empty list or -1).
    void SelectOnly(int row);

private:
    bool Move(int delta);

    TLanguageListModel& model_;
    QItemSelectionModel& selection_;
};

// The captions that follow the selection: one entry or several.
QString MergeButtonCaption(int selectedCount);
QString CopyButtonCaption(int selectedCount);

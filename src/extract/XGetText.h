// SPDX-License-Identifier: MIT
#pragma once
// The extraction engine: walks a project, scans its sources and writes one PO template per text
// domain. A caller makes one engine, sets its public fields, adds base directories and file masks,
// assigns the callbacks and calls Execute once.
#include "common/FileUtils.h"
#include "common/TextDomain.h"
#include "extract/ScanSink.h"
#include "common/Progress.h"
#include "extract/XGetTextTypes.h"
#include "po/PoParser.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TXExcludes;

// Case-insensitive order of names (domains, files, folders).
struct TCaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};

// The strings collected for one text domain.
class TXGTDomain {
public:
    explicit TXGTDomain(const QString& name) : Name(name) {}
    struct Item {
        QString key;
        TPoEntry* entry;
    };
    // What the run knows of an entry beyond its lines.
    struct Facts {
        QSet<QString> lines;  // its "#." and identifier lines, each written once
        int uses = 0;
        int componentNames = 0;  // uses as a form value that names a component of its form
    };
    QString Name;
    std::deque<TPoEntry> entries;  // owns every entry; addresses stay put
    QHash<const TPoEntry*, Facts> facts;
    // The entries by case-folded key: one key may hold several entries.
    QHash<QString, QList<TPoEntry*>> msgid;
    // The same entries in the order in which they were first created (not owned).
    std::vector<Item> order;
};

// The engine walks the project, hands each file to the scanner for its kind and collects what the
// scanners report through their sink into one catalogue per text domain.
class TXGetText : private TScanSink {
public:
    explicit TXGetText(const QString& AGenerator);
    ~TXGetText();
    TXGetText(const TXGetText&) = delete;
    TXGetText& operator=(const TXGetText&) = delete;

    // Settings a caller sets before Execute.
    QString SingleOutputFilename;  // when set, the default domain goes there and no other domain may exist
    QString ExePath;               // folder searched first for xgettext
    int CodePage = 0;              // code page of Pascal units, resource scripts and xgettext; < 1: ANSI
    TOnProgress OnProgress;
    TOnWarning OnWarning;
    bool Recurse = false;
    bool UpdateIgnore = false;
    bool UseIgnoreFile = false;
    bool AllowNonAscii = false;
    bool OrderbyMsgid = false;
    bool NoWildcards = false;
    QString defaultDomain = QStringLiteral("default");
    QString DestinationPath;  // folder of the templates and of ignore.po, ending in a delimiter
    QString Generator;
    TOnOverwrite OnOverwrite;
    // Told the files found once the walk has listed them, then one step per file read.
    TProgress* FileProgress = nullptr;

    // File masks, or file names when NoWildcards is set: case-insensitive order, duplicates dropped.
    const QStringList& filemasks() const { return filemasks_; }
    void AddFilemask(const QString& mask);

    void AddBaseDirectory(const QString& path);
    const QStringList& BaseDirectoryList() const { return BaseDirectoryList_; }
    // Items separated by commas or blanks; an item in double quotes may hold both.
    void SetExcludeDirs(const QString& AList);
    void AddDelphiFilemasks();
    void AddLazarusFilemasks();
    void AddCppFilemasks();

    QString IgnoreListFile() const { return fIgnoreListFile; }
    // An empty name or one of no existing file changes nothing; else the marker lines are loaded.
    void SetIgnoreListFile(const QString& value);

    // A problem the caller met while setting the engine up (a setting it could not use, say);
    // Execute reports it first, with the warnings of the run.
    void AddSetupWarning(TWarningType kind, const QString& msg, const QString& fileName);

    // False when the run was cancelled or ended early (a refused overwrite, say).
    bool Execute();
    // After a completed run: every template held what the one it would replace held, and none was written.
    bool TemplatesUpToDate() const { return templatesUpToDate_; }
    // The run ends at its next step; a cancel before Execute ends it before it reads a file.
    void Cancel() { token_->Cancel(); }
    bool Canceled() const override { return token_->Canceled(); }
    // The token the run checks instead of its own, shared with the caller that cancels.
    void SetCancelToken(TCancelToken& token) { token_ = &token; }

    // Applies and updates the ignore list for the default domain.
    void HandleIgnores();

    // Results of a run, for callers and tests: the domains by name.
    TXGTDomain* FindDomain(const QString& name) const;
    QStringList DomainNames() const;
    QString DomainFileName(const QString& domain) const;

private:
    // The walk.
    // The files Mask names below the base directory, in the order they are read.
    QStringList FilesOfMask(const QString& mask) const;
    void ScanSourceFile(const QString& name);
    void LoadExcludeRules();
    TXGTDomain& DomainByName(const QString& name);
    // The entry the string went to; null when it was left out.
    TPoEntry* CollectString(const TFoundString& found, const QString& location);
    // Gives the resource strings of include files the identifiers of the units that include them.
    void NameIncludedStrings();
    // Writes the template of Domain into a hidden temporary beside it; Execute renames every one
    // into place only once the whole run succeeded.
    bool WriteDomainFile(const QString& domain);
    QString RelativeSourceName(const QString& name) const;
    void ReportProgress(const QString& task, const QString& file, int line);
    void ReportWarning(TWarningType kind, const QString& msg);
    void ReportWarningAt(TWarningType kind, const QString& msg, int lineNumber, const QString& file,
                         const QString& line);
    // C and C++ sources through xgettext into the default domain's temporary, after the templates
    // are written there.
    bool ProcessCFiles();

    // What the scanners report while they read a file.
    void Location(int lineNumber, const QString& lineText) override;
    void Collect(const TFoundString& found) override;
    void Includes(const QString& name, const QString& unit) override;
    void Warn(TWarningType kind, const QString& msg) override { ReportWarning(kind, msg); }
    void Progress(const QString& task, const QString& file, int lineNumber) override {
        ReportProgress(task, file, lineNumber);
    }

    struct TSetupWarning {
        TWarningType kind;
        QString msg;
        QString fileName;
    };

    TPoEntryList ignorelist;
    std::map<QString, std::unique_ptr<TXGTDomain>, TCaseInsensitiveLess> domainlist;
    std::unique_ptr<QStringList> IgnoreMarkers;
    std::set<QString, TCaseInsensitiveLess> CFiles;
    TCancelToken ownToken_;
    TCancelToken* token_ = &ownToken_;
    QString fIgnoreListFile;
    // The place that warnings name: the file being scanned, and the line its scanner read last.
    QString CurrentFilename;
    QString LastLineRead;
    int linenr = 0;
    QString scanFileName_;  // full name of the file being scanned, for references
    QStringList BaseDirectoryList_;
    QString BaseDirectory;
    std::unique_ptr<TXExcludes> Excludes;
    QStringList ExcludeDirs;
    QStringList filemasks_;
    bool ignoreListSavable_ = true;  // false when ignore.po could not be read whole
    std::vector<TSetupWarning> setupWarnings_;
    // Include file name (lower case, with its extension) -> the units that include it.
    QHash<QString, QStringList> includers_;
    struct TIncludedString {
        TXGTDomain* domain;
        TPoEntry* entry;
        QString includeFile;
        QString name;
    };
    std::vector<TIncludedString> includedStrings_;
    // The templates written so far, each waiting beside its final name.
    struct TPendingTemplate {
        QString domain;
        QByteArray text;
        std::unique_ptr<AtomicFile> file;
    };
    std::vector<TPendingTemplate> pending_;
    bool templatesUpToDate_ = false;
};


// SPDX-License-Identifier: MIT
#include "extract/ExcludeRules.h"

#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/XGetTextTools.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Turns the entries of a rules file into lookup lists and answers whether a folder, file, form
// class, instance or property is covered by them. LoadExcludeRulesFile empties the rules, sets the
// base directory and hands each line to the Add method of the current section. A rejected entry
// leaves its text in FLastErrorMsg, which the loader reads at once for its warning. Path entries
// need the base directory first, because without it AddDirectory and AddFormFile accept an entry
// but store nothing. TSortedNames inserts and searches with the same case-insensitive order, so
// the two must change together.
bool CaseInsensitiveLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

// The size test keeps a lone delimiter, so the root folder does not become an empty string;
// "/src/lib//" becomes "/src/lib".
QString WithoutTrailingDelimiter(QString s) {
    while (s.size() > 1 && s.endsWith(PathDelim)) s.chop(1);
    return s;
}

// Spelled in lower case because the loader lower-cases a section name before it compares. A new
// section needs an entry here and a branch in the loader's dispatch.
const char* const KnownSections[] = {"exclude-dir", "exclude-file", "exclude-form-class", "exclude-form-class-property",
                                     "exclude-form-instance"};

}  // namespace

void TSortedNames::Add(const QString& name) {
    // The first item that is not less than the name is the only place where an equal one can
    // stand. Inserting there keeps the order that Contains relies on, and the first spelling wins:
    // "tlabel" after "TLabel" changes nothing.
    const auto at = std::lower_bound(items_.begin(), items_.end(), name, CaseInsensitiveLess);
    if (at != items_.end() && QString::compare(*at, name, Qt::CaseInsensitive) == 0) return;
    items_.insert(at, name);
}

bool TSortedNames::Contains(const QString& name) const {
    return std::binary_search(items_.begin(), items_.end(), name, CaseInsensitiveLess);
}

void TXExcludeFormClassProperties::SetNameOfClass(const QString& value) { FNameOfClass = TrimBlanks(value); }

TXExcludeFormClassProperties& TXExcludeFormClassPropertyList::Add() {
    // Items are held by pointer, so a returned reference stays valid while the vector grows, until
    // Clear.
    items_.push_back(std::make_unique<TXExcludeFormClassProperties>());
    return *items_.back();
}

void TXExcludeFormClassPropertyList::AddFormClassProperty(const QString& aClassPropertyname) {
    const QString text = TrimBlanks(aClassPropertyname);
    if (text.isEmpty()) return;
    // The split is at the first dot, so "TLabel.Font.Name" gives the class "TLabel" and the
    // property "Font.Name".
    const qsizetype dot = text.indexOf(u'.');
    const QString className = TrimBlanks(dot < 0 ? text : text.left(dot));
    const QString property = dot < 0 ? QString() : TrimBlanks(text.mid(dot + 1));
    // A class gets one item however many of its properties are listed, and the lookup ignores
    // case, so later entries join the first spelling.
    TXExcludeFormClassProperties* item = FindItem(className);
    if (!item) {
        item = &Add();
        item->SetNameOfClass(className);
    }
    item->FProperties.Add(property);
}

TXExcludeFormClassProperties* TXExcludeFormClassPropertyList::FindItem(const QString& aClassname) const {
    const QString name = TrimBlanks(aClassname);
    for (const auto& item : items_)
        if (QString::compare(item->NameOfClass(), name, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

QString TXExcludes::AbsolutePath(const QString& name) const {
    // Base and name are joined as plain text, which is why the base must end in a delimiter:
    // "/src/" and "lib" give "/src/lib". A relative base is resolved against the current
    // directory, and cleanPath then removes "." and ".." parts.
    return TrimBlanks(QDir::cleanPath(QDir::current().absoluteFilePath(FBaseDirectory + name)));
}

bool TXExcludes::Reject(const QString& message) {
    FLastErrorMsg = message;
    return false;
}

bool TXExcludes::AddDirectory(const QString& aDirectory) {
    const QString name = TrimBlanks(aDirectory);
    // True here means ignored: the loader gives no warning and nothing is stored.
    if (name.isEmpty() || FBaseDirectory.isEmpty()) return true;
    const QString dir = WithoutTrailingDelimiter(AbsolutePath(name));
    if (!QFileInfo(dir).isDir()) return Reject(SafeFormat(_("Directory %s doesn't exist"), {dir}));
    FDirectories.Add(dir);
    return true;
}

bool TXExcludes::AddFormFile(const QString& aFilename) {
    const QString name = TrimBlanks(aFilename);
    if (name.isEmpty() || FBaseDirectory.isEmpty()) return true;
    // "Unit1.*" is cut to "Unit1" and tried with each extension in turn; one existing file is
    // enough. The recursion goes one level deep, since no tried name ends in ".*" again. Failed
    // tries overwrite FLastErrorMsg, so after a success it may still hold the text of a miss.
    if (name.endsWith(QLatin1String(".*"))) {
        const QString stem = name.chopped(2);
        bool found = false;
        for (const char* ext : {".dpr", ".pas", ".dfm", ".xfm", ".inc", ".rc"})
            if (AddFormFile(stem + QLatin1String(ext))) found = true;
        return found || Reject(SafeFormat(_("No file found for \"%s.*\""), {stem}));
    }
    const QString file = AbsolutePath(name);
    if (!QFileInfo(file).isFile()) return Reject(SafeFormat(_("File %s doesn't exist"), {file}));
    FFiles.Add(file);
    return true;
}

bool TXExcludes::AddFormClass(const QString& aClassname) {
    const QString name = TrimBlanks(aClassname);
    if (name.isEmpty()) return true;
    // A dot means "Class.Property", which belongs to the property section; AddFormClassProperty
    // makes the opposite check.
    if (name.contains(u'.'))
        return Reject(SafeFormat(_("Wrong section: %s is a property name and not a class"), {aClassname}));
    FFormClasses.Add(name);
    return true;
}

bool TXExcludes::AddFormClassProperty(const QString& aPropertyname) {
    if (!aPropertyname.contains(u'.'))
        return Reject(
            SafeFormat(_("Wrong section: %s seems to be a class and not a property name"), {aPropertyname}));
    FExcludeFormClassPropertyList.AddFormClassProperty(aPropertyname);
    return true;
}

bool TXExcludes::AddFormInstance(const QString& aInstanceName) {
    const QString text = TrimBlanks(aInstanceName);
    if (text.isEmpty()) return true;
    // The last colon separates file and instance, so a colon inside the path does no harm:
    // "Main.dfm:Label1" gives "Main.dfm" and "Label1".
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0) return Reject(SafeFormat(_("Wrong syntax: No \":\" found in %s"), {text}));
    if (colon == text.size() - 1)
        return Reject(SafeFormat(_("Wrong syntax: \":\" is at the end of the line of %s"), {text}));
    const QString file = AbsolutePath(text.left(colon));
    if (!QFileInfo(file).isFile()) return Reject(SafeFormat(_("File \"%s\" doesn't exist"), {file}));
    // The same "file:instance" form is built by ExcludeFormInstance for its comparison; change
    // both together.
    FFormInstances << file.toLower() + u':' + text.mid(colon + 1);
    return true;
}

void TXExcludes::Clear() {
    FFormClasses.Clear();
    FFormInstances.clear();
    FDirectories.Clear();
    FFiles.Clear();
    FExcludeFormClassPropertyList.Clear();
    FLastErrorMsg.clear();
    // The base directory goes too, so it must be set again before path entries are added.
    FBaseDirectory.clear();
}

bool TXExcludes::ExcludeDirectory(const QString& aDirectory) const {
    // The comparison is on text, so the caller passes an absolute folder in the stored form. With
    // the entry "/src/lib", "/src/lib/x" has a delimiter at index 8 and is covered, while
    // "/src/library" has an "r" there. An entry that itself ends in a delimiter is a root, where
    // the next character already belongs to a folder name.
    const QString dir = WithoutTrailingDelimiter(TrimBlanks(aDirectory));
    if (dir.isEmpty()) return false;
    // An entry covers its own folder and the folders below it, not a sibling that merely begins
    // with the same text.
    for (const QString& entry : FDirectories.Items())
        if (dir.startsWith(entry) &&
            (dir.size() == entry.size() || dir[entry.size()] == PathDelim || entry.endsWith(PathDelim)))
            return true;
    return false;
}

bool TXExcludes::ExcludeFormFile(const QString& aFilename) const {
    const QString name = TrimBlanks(aFilename);
    // FFiles holds cleaned absolute names, so a relative name finds nothing.
    return !name.isEmpty() && FFiles.Contains(name);
}

bool TXExcludes::ExcludeFormClass(const QString& aClassname) const {
    if (FFormClasses.IsEmpty()) return false;
    const QString name = TrimBlanks(aClassname);
    if (name.isEmpty()) return false;
    for (const QString& entry : FFormClasses.Items()) {
        // Each entry is tested as a prefix once its star is cut: "TDB*" covers "tdbgrid", and a
        // lone "*" covers every class name that is not empty. Prefix matching is why the list is
        // walked and not searched with Contains.
        const QString prefix = entry.endsWith(u'*') ? entry.chopped(1) : entry;
        if (name.startsWith(prefix, Qt::CaseInsensitive)) return true;
    }
    return false;
}

bool TXExcludes::FormClassHasWildcard(const QString& aClassname) const {
    if (FFormClasses.IsEmpty()) return false;
    const QString name = TrimBlanks(aClassname);
    // Only the exact stem of a star entry counts here, and case matters: "TFrame*" answers true
    // for "TFrame" but not for "TFrameX". The form scanner asks this about the enclosing objects,
    // so that such an entry also covers what they contain.
    for (const QString& entry : FFormClasses.Items())
        if (entry.endsWith(u'*') && entry.chopped(1) == name) return true;
    return false;
}

bool TXExcludes::ExcludeFormInstance(const QString& aFilename, const QString& aInstanceName) const {
    if (FFormInstances.isEmpty()) return false;
    const QString file = TrimBlanks(aFilename);
    const QString instance = TrimBlanks(aInstanceName);
    if (file.isEmpty() || instance.isEmpty()) return false;
    const QString key = file + u':' + instance;
    for (const QString& entry : FFormInstances)
        if (QString::compare(entry, key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TXExcludes::ExcludeFormClassProperty(const QString& aClassname, const QString& aPropertyname) const {
    if (FExcludeFormClassPropertyList.Count() == 0) return false;
    const TXExcludeFormClassProperties* item = FExcludeFormClassPropertyList.FindItem(aClassname);
    // The property is compared whole, dots included, so a rule for "Font" does not cover
    // "Font.Name".
    return item && item->FProperties.Contains(TrimBlanks(aPropertyname));
}

bool TXExcludes::ExcludeFormClassProperty(const QString& aClassname) const {
    // Tells only that the class has an item, whatever properties it lists.
    return FExcludeFormClassPropertyList.FindItem(aClassname) != nullptr;
}

void LoadExcludeRulesFile(TXExcludes& excludes, const QString& baseDirectory, const TOnProgress& progress,
                          const TOnWarning& warning) {
    // Clear must come before SetBaseDirectory because it empties the base directory as well.
    excludes.Clear();
    excludes.SetBaseDirectory(baseDirectory);
    const QString fileName = QDir::cleanPath(QDir::current().absoluteFilePath(
        SetDirName(baseDirectory) + QLatin1String(ExcludeRulesFileName)));
    // A base directory without a rules file is no error; the rules just stay empty.
    if (!QFileInfo(fileName).isFile()) return;
    if (progress) progress(SafeFormat(_("Reading %s"), {fileName}), fileName, 0);

    auto report = [&](const QString& message, const QString& line, int lineNumber) {
        if (warning) warning(wtExcludeFile, message, line, fileName, lineNumber);
    };
    QString section;
    int lineNumber = 0;
    TSourceLines lines = TSourceLines::Utf8OrAnsi(fileName);
    while (!lines.AtEnd()) {
        const QString raw = lines.NextLine();
        // Counted before blank lines and "#" comments are skipped, so warnings carry the real line
        // number of the file.
        ++lineNumber;
        const QString line = TrimBlanks(raw);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                report(SafeFormat(_("Line %d: Looks like a section but has no closing square brackets"), {lineNumber}),
                       line, lineNumber);
                // The previous section stays in force, so the entries that follow are still added
                // to it.
                continue;
            }
            // Drops both brackets and ignores case: "[Exclude-Dir]" becomes "exclude-dir". An
            // unknown name also becomes the current section, so its entries do not fall into the
            // one before.
            section = line.mid(1, line.size() - 2).toLower();
            if (std::none_of(std::begin(KnownSections), std::end(KnownSections),
                             [&](const char* known) { return section == QLatin1String(known); }))
                report(SafeFormat(_("Line %d: Unknown section"), {lineNumber}), section, lineNumber);
            continue;
        }
        // Stays true for lines before the first section or under an unknown one; they are passed
        // over without a warning of their own.
        bool accepted = true;
        if (section == QLatin1String("exclude-dir"))
            accepted = excludes.AddDirectory(line);
        else if (section == QLatin1String("exclude-file"))
            accepted = excludes.AddFormFile(line);
        else if (section == QLatin1String("exclude-form-class"))
            accepted = excludes.AddFormClass(line);
        else if (section == QLatin1String("exclude-form-class-property"))
            accepted = excludes.AddFormClassProperty(line);
        else if (section == QLatin1String("exclude-form-instance"))
            accepted = excludes.AddFormInstance(line);
        if (!accepted) report(SafeFormat(_("Line %d: %s"), {lineNumber, excludes.LastErrorMsg()}), line, lineNumber);
    }
}

// SPDX-License-Identifier: MIT
#include "platform/DesktopApps.h"

#include "platform/ExecuteApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <sys/types.h>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// Finds the desktop's default application for a file and starts it, following the freedesktop key
// files. A file name becomes a MIME type, then a desktop id, then the path of a .desktop file,
// whose Exec line is expanded into an argument list and whose program is looked up before the
// start. StartDefaultApplication runs this chain for both OpenDetached and OpenAndWait and reports
// the step that failed in the result's Status; OpenAndWait then polls the process id.
// FindTextEditor uses the same lookups without a file. Key files are read anew at each lookup, and
// an empty string passed along the chain means "nothing found".
struct TKeyGroup {
    QString Name;
    QList<QPair<QString, QString>> Values;

    QString Value(const QString& key) const {
        // When a key occurs twice in a group, the first one counts. A missing key reads the same
        // as an empty value.
        for (const auto& kv : Values)
            if (kv.first == key) return kv.second;
        return {};
    }
};

// The groups of a freedesktop key file (.desktop, mimeapps.list, mimeinfo.cache). Localized keys
// ("Name[de]") are kept under their full name, so a plain lookup never picks them.
QList<TKeyGroup> ReadKeyFile(const QString& fileName) {
    QList<TKeyGroup> groups;
    QFile file(fileName);
    // A file that can't be opened simply has no groups. DefaultDesktopId relies on this, since it
    // tries every candidate path without checking that it exists.
    if (!file.open(QIODevice::ReadOnly)) return groups;
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            groups.append({trimmed.mid(1, trimmed.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without a key, and lines before the first group header, are dropped. Only the
        // first "=" splits, so "Exec=app --x=1" keeps "app --x=1" as its value.
        if (eq <= 0 || groups.isEmpty()) continue;
        // Blanks around "=" belong to neither key nor value; blanks inside the value stay.
        QString value = line.mid(eq + 1);
        while (!value.isEmpty() && value.front().isSpace()) value.remove(0, 1);
        groups.last().Values.append({line.left(eq).trimmed(), value});
    }
    return groups;
}

// The pointer refers into the caller's list, which must outlive it and stay unchanged. The first
// group of that name is taken.
const TKeyGroup* FindGroup(const QList<TKeyGroup>& groups, const QString& name) {
    for (const TKeyGroup& g : groups)
        if (g.Name == name) return &g;
    return nullptr;
}

// The string escapes of key-file values: \s \n \t \r \\; any other backslash stays as it is, so
// the quoting rules of Exec= still see it.
QString UnescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[i + 1];
        if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else {
            out += c;
            out += n;
        }
        // Both characters are consumed together, so an escaped backslash can't start a second
        // escape: backslash, backslash, "n" becomes a backslash and "n", not a line feed.
        ++i;
    }
    return out;
}

QStringList SplitList(const QString& value) {
    QStringList items;
    // Lists usually end in ";", so "a.desktop;b.desktop;" must give two items and no empty third.
    for (const QString& item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

QString Slash(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// XDG_DATA_HOME first, then XDG_DATA_DIRS, each with "applications/".
QStringList ApplicationDirs() {
    QStringList dirs;
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << Slash(d) + QStringLiteral("applications/");
    return dirs;
}

// The mimeapps.list files in the order of precedence: the desktop-specific one before the plain
// one in each of the config folders, then in the applications folders.
QStringList MimeAppsLists() {
    // XDG_CURRENT_DESKTOP may hold several names. "ubuntu:GNOME" makes each folder contribute
    // ubuntu-mimeapps.list, gnome-mimeapps.list and mimeapps.list, in that order.
    QStringList desktops;
    for (const QString& d :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList dirs;
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        dirs << Slash(d);
    dirs << ApplicationDirs();
    QStringList files;
    for (const QString& dir : dirs) {
        for (const QString& desktop : desktops) files << dir + desktop + QStringLiteral("-mimeapps.list");
        files << dir + QStringLiteral("mimeapps.list");
    }
    return files;
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    // Folders usually carry the execute permission as well, so isFile is needed to keep them out.
    return info.isFile() && info.isExecutable();
}

QString DesktopFileIfInstalled(const QString& id, const QSet<QString>& removed) {
    return removed.contains(id) ? QString() : FindDesktopFile(id);
}

// Whether the process is still there: a process that ended but was not yet reaped by whoever
// adopted it counts as ended.
bool ProcessRunning(qint64 pid) {
    // Signal 0 delivers nothing and only tests the id. EPERM means the process exists but may not
    // be signalled, which still counts as running.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without a readable stat entry the answer of kill stands.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold blanks.
    const qsizetype close = line.lastIndexOf(')');
    // Searching for the last ")" copes with a command name that contains one itself. In "123 (my
    // app) Z 1" the state is two places after it; "Z" marks a zombie, which still answers signal 0
    // and would keep OpenAndWait waiting.
    return close < 0 || close + 2 >= line.size() || line[close + 2] != 'Z';
}

}  // namespace

bool ReadDesktopEntry(const QString& fileName, TDesktopEntry& entry) {
    const QList<TKeyGroup> groups = ReadKeyFile(fileName);
    const TKeyGroup* group = FindGroup(groups, QStringLiteral("Desktop Entry"));
    // Here the entry is left untouched. When only Exec is empty, the other fields have been filled
    // although the result is false as well.
    if (!group) return false;
    entry.FileName = QFileInfo(fileName).absoluteFilePath();
    entry.Name = UnescapeValue(group->Value(QStringLiteral("Name")));
    entry.Icon = UnescapeValue(group->Value(QStringLiteral("Icon")));
    // This is the first of two unescaping layers; the quoting inside Exec is left for
    // ExpandDesktopExec.
    entry.Exec = UnescapeValue(group->Value(QStringLiteral("Exec")));
    entry.Terminal = group->Value(QStringLiteral("Terminal")).trimmed() == QLatin1String("true");
    return !entry.Exec.trimmed().isEmpty();
}

bool ExpandDesktopExec(const TDesktopEntry& entry, const QStringList& files, QStringList& argv,
                       QString& error) {
    argv.clear();
    error.clear();
    const QString& exec = entry.Exec;
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
    };
    const auto urlOf = [](const QString& file) {
        return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded());
    };
    QString current;
    // Tells an argument that is empty from no argument at all: a pair of quotes with nothing
    // between them sets it and so yields an empty argument.
    bool inArg = false;
    bool inQuote = false;
    bool usedFiles = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuote) {
            // Inside quotes a backslash escapes only these four characters. Before any other it is
            // an ordinary character and is added further down.
            if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
                continue;
            }
            if (c == QLatin1Char('"')) {
                inQuote = false;
                continue;
            }
        } else if (isBlank(c)) {
            if (inArg) argv << current;
            current.clear();
            inArg = false;
            continue;
        } else if (c == QLatin1Char('"')) {
            // A quote doesn't end or begin an argument by itself, so a"b c"d is the single
            // argument "ab cd".
            inQuote = inArg = true;
            continue;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
            inArg = true;
            continue;
        }
        // Quoted text arrives here too, so field codes are expanded inside quotes as well. A "%"
        // that ends the line is taken literally.
        if (c != QLatin1Char('%') || i + 1 >= exec.size()) {
            current += c;
            inArg = true;
            continue;
        }
        const QChar code = exec[++i];
        // True only when the code is a whole argument between blanks or line ends; "%f" qualifies,
        // "--file=%f" doesn't.
        const bool alone = !inArg && !inQuote && (i + 1 >= exec.size() || isBlank(exec[i + 1]));
        switch (code.unicode()) {
            case '%':
                current += QLatin1Char('%');
                inArg = true;
                break;
            case 'f':
            case 'u':
            case 'F':
            case 'U': {
                // Set even when no files were given; it keeps the fallback at the end from adding
                // the files a second time.
                usedFiles = true;
                const bool asUrl = code == QLatin1Char('u') || code == QLatin1Char('U');
                // With three files, a lone %F or %U passes all of them, while %f or %u passes the
                // first only.
                const bool list = code == QLatin1Char('F') || code == QLatin1Char('U');
                if (alone) {
                    // A file code standing alone gives its files as arguments of their own, or nothing.
                    for (qsizetype k = 0; k < (list ? files.size() : qMin<qsizetype>(1, files.size())); ++k)
                        argv << (asUrl ? urlOf(files[k]) : files[k]);
                } else if (!files.isEmpty()) {
                    // Inside a longer argument there is room for one file, even for the list
                    // codes: "--file=%F" with /tmp/a.po and /tmp/b.po gives "--file=/tmp/a.po".
                    // Without files only the text around the code remains.
                    current += asUrl ? urlOf(files.first()) : files.first();
                    inArg = true;
                }
                break;
            }
            case 'i':
                // Adds two separate arguments, which is possible only when the code isn't embedded
                // in another one.
                if (alone && !entry.Icon.isEmpty()) argv << QStringLiteral("--icon") << entry.Icon;
                break;
            case 'c':
                // Added after splitting is decided, so blanks in the name don't break it into
                // several arguments.
                current += entry.Name;
                inArg = true;
                break;
            case 'k':
                current += entry.FileName;
                inArg = true;
                break;
            default:
                // The deprecated codes (%d %D %n %N %v %m) and unknown ones are dropped.
                break;
        }
    }
    if (inQuote) {
        error = QStringLiteral("a quote is not closed");
        argv.clear();
        return false;
    }
    if (inArg) argv << current;
    // Tested before the files are appended below; otherwise, with an Exec of nothing but dropped
    // codes, the first file would be taken for the program. Callers may use argv.first() once this
    // method returned true.
    if (argv.isEmpty()) {
        error = QStringLiteral("no program");
        return false;
    }
    // An Exec line without a file code still has to receive the document, so "gedit" with
    // /tmp/a.po becomes "gedit", "/tmp/a.po".
    if (!usedFiles) argv << files;
    return true;
}

QString FindDesktopFile(const QString& desktopId) {
    // An empty id arrives here when DefaultDesktopId found nothing. Ids hold no "/", because
    // subfolders appear in them as "-".
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/'))) return {};
    for (const QString& dir : ApplicationDirs()) {
        // The folders come in order of precedence, so an entry in the user's data folder hides one
        // with the same id further on.
        if (QFileInfo(dir + desktopId).isFile()) return dir + desktopId;
        // "kde-foo.desktop" may live in applications/kde/foo.desktop.
        if (!desktopId.contains(QLatin1Char('-')) || !QFileInfo(dir).isDir()) continue;
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // ApplicationDirs ends each folder with "/", so cutting its length leaves the relative
            // path: "kde/foo.desktop", which then turns into "kde-foo.desktop".
            QString id = path.mid(dir.size());
            if (id.replace(QLatin1Char('/'), QLatin1Char('-')) == desktopId) return path;
        }
    }
    return {};
}

QString DefaultDesktopId(const QString& mimeType) {
    if (mimeType.isEmpty()) return {};
    QSet<QString> removed;
    const QStringList lists = MimeAppsLists();
    QList<QList<TKeyGroup>> read;
    // Read once for the two passes below; the order of this list is the order of precedence.
    for (const QString& file : lists) read << ReadKeyFile(file);
    // An explicit default wins when its application is installed.
    for (const QList<TKeyGroup>& groups : read)
        if (const TKeyGroup* g = FindGroup(groups, QStringLiteral("Default Applications")))
            for (const QString& id : SplitList(g->Value(mimeType)))
                if (!FindDesktopFile(id).isEmpty()) return id;
    // Then the associations the user added, then what the installed applications declare; the
    // associations a file of higher precedence removed are left out.
    for (const QList<TKeyGroup>& groups : read) {
        if (const TKeyGroup* g = FindGroup(groups, QStringLiteral("Added Associations")))
            for (const QString& id : SplitList(g->Value(mimeType)))
                if (!DesktopFileIfInstalled(id, removed).isEmpty()) return id;
        // Handled after the additions of the same file, so a removal affects only the files that
        // follow and the MIME caches, not the additions beside it.
        if (const TKeyGroup* g = FindGroup(groups, QStringLiteral("Removed Associations")))
            for (const QString& id : SplitList(g->Value(mimeType))) removed.insert(id);
    }
    for (const QString& dir : ApplicationDirs()) {
        // The caches come last because they only say what an application can open, not what the
        // user chose.
        const QList<TKeyGroup> cache = ReadKeyFile(dir + QStringLiteral("mimeinfo.cache"));
        if (const TKeyGroup* g = FindGroup(cache, QStringLiteral("MIME Cache")))
            for (const QString& id : SplitList(g->Value(mimeType)))
                if (!DesktopFileIfInstalled(id, removed).isEmpty()) return id;
    }
    return {};
}

QString MimeTypeOfFile(const QString& fileName) {
    // MatchExtension goes by the name alone and doesn't look into the file. The default type,
    // application/octet-stream, means that the name was not recognized.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) return type.name();
    // Without the shared MIME database (XDG_DATA_DIRS lacks it) the suite still knows its own files:
    // the catalogues and the manual.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("po"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("text/x-gettext-translation");
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) return QStringLiteral("application/pdf");
    return type.isValid() ? type.name() : QStringLiteral("application/octet-stream");
}

QString ResolveProgram(const QString& program) {
    if (program.isEmpty()) return {};
    // A name with "/" is a path and isn't searched for in PATH; a relative one counts from the
    // current folder.
    if (program.contains(QLatin1Char('/'))) return IsExecutableFile(program) ? program : QString();
    return QStandardPaths::findExecutable(program);
}

QString DefaultProgramFor(const QString& mimeType) {
    TDesktopEntry entry;
    // With no default application the empty id gives an empty path, which ReadDesktopEntry can't
    // open, so one test covers every failed step. Terminal programs are refused because they would
    // have no window to show.
    if (!ReadDesktopEntry(FindDesktopFile(DefaultDesktopId(mimeType)), entry) || entry.Terminal) return {};
    QStringList argv;
    QString error;
    if (!ExpandDesktopExec(entry, {}, argv, error)) return {};
    // Only the program is returned; further arguments of the Exec line are lost to the caller.
    return ResolveProgram(argv.first());
}

// The order matters: FindTextEditor takes the first one that is installed.
QStringList CommonTextEditors() {
    return {QStringLiteral("gedit"),    QStringLiteral("gnome-text-editor"), QStringLiteral("kate"),
            QStringLiteral("kwrite"),   QStringLiteral("mousepad"),          QStringLiteral("pluma"),
            QStringLiteral("xed"),      QStringLiteral("featherpad")};
}

QString FindTextEditor() {
    // VISUAL and EDITOR usually name terminal editors, which show nothing when started detached.
    QString editor = DefaultProgramFor(QStringLiteral("text/plain"));
    for (const QString& name : CommonTextEditors()) {
        if (!editor.isEmpty()) break;
        editor = ResolveProgram(name);
    }
    // The last resort is the application registered for translation catalogues.
    if (editor.isEmpty()) editor = DefaultProgramFor(QStringLiteral("text/x-gettext-translation"));
    return editor;
}

bool StartDetached(const QString& program, const QStringList& args) {
    return StartProgram(program, args);
}

namespace {

// Starts the desktop's default application for FileName, detached; Pid receives its process id.
TOpenResult StartDefaultApplication(const QString& fileName, const QStringList& extraArgs, qint64* pid) {
    TOpenResult result;
    // Status keeps its initial value here, as no later step has run.
    if (!QFileInfo(fileName).isFile()) return result;
    result.MimeType = MimeTypeOfFile(fileName);
    result.DesktopFile = FindDesktopFile(DefaultDesktopId(result.MimeType));
    TDesktopEntry entry;
    if (result.DesktopFile.isEmpty() || !ReadDesktopEntry(result.DesktopFile, entry)) {
        result.Status = TOpenResult::NoApplication;
        return result;
    }
    // The absolute path keeps the command independent of the folder the program is started in. On
    // failure Detail receives the reason.
    if (!ExpandDesktopExec(entry, {QFileInfo(fileName).absoluteFilePath()}, result.Command, result.Detail)) {
        result.Status = TOpenResult::BadCommand;
        return result;
    }
    // The extra arguments follow whatever the Exec line produced, so they come after the file when
    // its code stands last.
    result.Command << extraArgs;
    // The resolved path is used for the start only; Command keeps the program as the entry writes
    // it, also when the start fails.
    const QString program = ResolveProgram(result.Command.first());
    // Detached: the program keeps its document when this program ends.
    if (program.isEmpty() || !StartProgram(program, result.Command.mid(1), pid)) {
        result.Status = TOpenResult::NotStarted;
        return result;
    }
    result.Status = TOpenResult::Opened;
    return result;
}

}  // namespace

TOpenResult OpenDetached(const QString& fileName) {
    return StartDefaultApplication(fileName, {}, nullptr);
}

TOpenResult OpenAndWait(const QString& fileName, const QStringList& extraArgs,
                        const std::function<bool()>& stop) {
    qint64 pid = 0;
    TOpenResult result = StartDefaultApplication(fileName, extraArgs, &pid);
    // Without a started process there is no id to poll.
    if (result.Status != TOpenResult::Opened) return result;
    QEventLoop loop;
    QTimer poll;
    // The lambda refers to local variables, which is sound because the timer and the loop end with
    // this call.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // An empty stop function is allowed. A stop ends only the wait: the application keeps
        // running, and the result is Opened in both cases.
        if (!ProcessRunning(pid) || (stop && stop())) loop.quit();
    });
    // The state is checked every 100 ms. Events are still handled during the wait, so the caller's
    // other handlers can run before this method returns.
    poll.start(100);
    // The loop also returns when the application quits; the wait then simply ends.
    if (!QCoreApplication::closingDown()) loop.exec();
    return result;
}

}  // namespace platform

// SPDX-License-Identifier: MIT
#include "extract/CSourceStep.h"

#include "common/PathUtils.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"
#include "extract/XGetText.h"
#include "extract/XGetTextTools.h"
#include "platform/AnsiCodePage.h"
#include "platform/ExecuteApp.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QByteArray TrimmedBytes(const QByteArray& line) {
    qsizetype b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 0x20) --e;
    return line.mid(b, e - b);
}

// Lines ending at LF, CR LF or CR, as a string list reads a file; a final line break adds no line.
QList<QByteArray> ByteLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        lines << bytes.mid(start, end - start);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

void WriteWhole(const QString& file, const QByteArray& bytes) {
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit())
        throw EExtractError(SafeFormat(_("Cannot write file \"%s\": %s"), {file, save.errorString()}),
                            "FileError");
}

}  // namespace

void UseLfLineEnds(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = in.readAll();
    in.close();
    if (!bytes.contains("\r\n")) return;
    bytes.replace("\r\n", "\n");
    WriteWhole(file, bytes);
}

bool ReadTemplateHeader(const QString& file, QStringList& lines) {
    lines.clear();
    try {
        TSourceLines source(file, platform::cpUtf8);
        if (source.AtEnd()) return false;
        // The last line counts too: a template without entries ends with the blank line after its header.
        for (;;) {
            const QString line = source.NextLine();
            if (TrimBlanks(line).isEmpty()) return true;
            lines << line;
            if (source.AtEnd()) return false;
        }
    } catch (const EExtractError&) {
    }
    return false;
}

void RestoreTemplateHeader(const QString& file, const QStringList& lines) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw EExtractError(SafeFormat(_("Cannot open file \"%s\": %s"), {file, in.errorString()}),
                            "FileError");
    QByteArray bytes = in.readAll();
    in.close();
    const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = bytes.startsWith(bom);
    if (hasBom) bytes.remove(0, bom.size());

    // Only the header block changes; every other byte stays as the tool wrote it.
    QList<QByteArray> body = ByteLines(bytes);
    qsizetype first = 0;
    while (first < body.size() && !TrimmedBytes(body[first]).isEmpty()) ++first;
    QByteArray out = hasBom ? bom : QByteArray();
    for (const QString& line : lines) out += line.toUtf8() + '\n';
    for (qsizetype i = first; i < body.size(); ++i) out += body[i] + '\n';
    WriteWhole(file, out);
}

TCSourceScanner::TCSourceScanner(TScanSink& sink, const QString& tool, const QString& destinationPath,
                                 const QString& templateName, int codePage)
    : sink_(sink), tool_(tool), destinationPath_(destinationPath), template_(templateName), codePage_(codePage) {}

void TCSourceScanner::ScanCFile(const QString& file) {
    sink_.Location(0, QString());
    sink_.Progress(SafeFormat(_("Reading %s"), {file}), file, 0);
    const auto fileError = [](const EExtFileStreamError& e) { return EExtractError(e.Message(), "FileError"); };

    // The tool writes into a copy of the template, which replaces it only after a clean run: a
    // tool that fails or is stopped half-way leaves the template as it was.
    const QFileInfo target(template_);
    QTemporaryFile work(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX.tmp"));
    QByteArray before;
    try {
        if (target.exists()) before = ReadFileBytes(template_);
    } catch (const EExtFileStreamError& e) {
        throw fileError(e);
    }
    if (!work.open() || work.write(before) != before.size() || !work.flush())
        throw EExtractError(SafeFormat(_("Cannot create file \"%s\": %s"), {work.fileName(), work.errorString()}),
                            "FileError");
    work.close();

    const QString source = MakeRelativePath(destinationPath_, file);
    QStringList args{QStringLiteral("--keyword=_"), QStringLiteral("-n"), QStringLiteral("-j"), QStringLiteral("-o"),
                     work.fileName()};
    // The same code page as the Pascal sources and resource scripts are read in.
    if (codePage_ > 0 && codePage_ != platform::cpUsAscii) {
        const QByteArray charset = platform::ToolCharsetName(codePage_);
        if (!charset.isEmpty()) args << QStringLiteral("--from-code=") + QString::fromLatin1(charset);
    }
    // After "--" a file name that begins with "-" stays a file name.
    args << QStringLiteral("--") << source;

    QStringList output;
    const qint64 input = QFileInfo(file).size() + before.size();
    const int result =
        platform::RunConsoleApp(tool_, args, destinationPath_, &output, platform::ConsoleAppWaitPeriods(input));
    const QString toolFile = QFileInfo(tool_).fileName();
    // A tool stopped at the time limit is an error of the run, not a remark on one source.
    if (result == platform::ConsoleAppTimeout)
        throw EExtractError(SafeFormat(_("%s did not end within the waiting time (%s)"), {tool_, file}), "Timeout");
    if (result == 0) {
        try {
            // A source without strings leaves the copy empty: no template is made of nothing.
            const QByteArray after = ReadFileBytes(work.fileName());
            if (target.exists() || !after.isEmpty()) AtomicFile::Replace(template_, after);
        } catch (const EExtFileStreamError& e) {
            throw fileError(e);
        }
    } else if (result > 0) {
        QString text = toolFile + QLatin1String(": ") + _("Error on execution");
        if (!output.isEmpty()) {
            text = output.first();
            const qsizetype at = text.indexOf(toolFile + u':');
            if (at >= 0) text = TrimBlanks(text.mid(at + toolFile.size() + 1));
        }
        sink_.Warn(wtSyntaxError, text);
    } else {
        sink_.Warn(wtUnexpectedException, toolFile + QLatin1String(": ") + ConsoleAppErrorText(result));
    }
}

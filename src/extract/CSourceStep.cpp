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

}  // namespace

QByteArray WithLfLineEnds(QByteArray text) {
    return text.replace("\r\n", "\n");
}

bool ReadTemplateHeader(const QByteArray& text, QStringList& lines) {
    lines.clear();
    const QByteArray bom("\xEF\xBB\xBF");
    // The last line counts too: a template without entries ends with the blank line after its header.
    for (const QByteArray& line : ByteLines(text.startsWith(bom) ? text.mid(bom.size()) : text)) {
        if (TrimmedBytes(line).isEmpty()) return true;
        lines << QString::fromUtf8(line);
    }
    return false;
}

QByteArray RestoreTemplateHeader(const QByteArray& text, const QStringList& lines) {
    const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = text.startsWith(bom);
    // Only the header block changes; every other byte stays as the tool wrote it.
    const QList<QByteArray> body = ByteLines(hasBom ? text.mid(bom.size()) : text);
    qsizetype first = 0;
    while (first < body.size() && !TrimmedBytes(body[first]).isEmpty()) ++first;
    QByteArray out = hasBom ? bom : QByteArray();
    for (const QString& line : lines) out += line.toUtf8() + '\n';
    for (qsizetype i = first; i < body.size(); ++i) out += body[i] + '\n';
    return out;
}

TCSourceScanner::TCSourceScanner(TScanSink& sink, const QString& tool, const QString& destinationPath,
                                 const QString& templateName, const QString& workFile, int codePage)
    : sink_(sink),
      tool_(tool),
      destinationPath_(destinationPath),
      template_(templateName),
      work_(workFile),
      codePage_(codePage) {}

void TCSourceScanner::ScanCFile(const QString& file) {
    sink_.Location(0, QString());
    sink_.Progress(SafeFormat(_("Reading %s"), {file}), file, 0);

    const QString source = MakeRelativePath(destinationPath_, file);
    QStringList args{QStringLiteral("--keyword=_"), QStringLiteral("-n"), QStringLiteral("-j"), QStringLiteral("-o"),
                     work_};
    // The same code page as the Pascal sources and resource scripts are read in.
    if (codePage_ > 0 && codePage_ != platform::cpUsAscii) {
        const QByteArray charset = platform::ToolCharsetName(codePage_);
        if (!charset.isEmpty()) args << QStringLiteral("--from-code=") + QString::fromLatin1(charset);
    }
    // After "--" a file name that begins with "-" stays a file name.
    args << QStringLiteral("--") << source;

    QStringList output;
    const qint64 input = QFileInfo(file).size() + QFileInfo(work_).size();
    const int result =
        platform::RunConsoleApp(tool_, args, destinationPath_, &output, platform::ConsoleAppWaitPeriods(input));
    if (result == 0) return;
    // A template without the strings of one source would carry that loss into every translation.
    if (result == platform::ConsoleAppTimeout)
        throw EExtractError(SafeFormat(_("%s did not end within the waiting time (%s)"), {tool_, file}), "Timeout");
    const QString toolFile = QFileInfo(tool_).fileName();
    QString reason;
    if (result > 0) {
        reason = _("Error on execution");
        if (!output.isEmpty()) {
            reason = output.first();
            const qsizetype at = reason.indexOf(toolFile + u':');
            if (at >= 0) reason = TrimBlanks(reason.mid(at + toolFile.size() + 1));
            // Its messages name the hidden temporary where they mean the template.
            reason.replace(work_, template_);
        }
    } else {
        reason = ConsoleAppErrorText(result);
    }
    throw EExtractError(SafeFormat(_("%s failed on %s: %s"), {tool_, file, reason}), "ToolError");
}

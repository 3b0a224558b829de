// C and C++ sources go through xgettext, which joins its findings to the default template.
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/ExecuteApp.h"
#include "extract/xgettext.h"
#include "extract/xgettexttools.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString toolName = QStringLiteral("xgettext");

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

// The tool reads a CR before a line's LF as part of a "#:" reference and writes it back inside the
// joined reference line, so the template goes to it with LF line ends.
void UseLfLineEnds(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = in.readAll();
    in.close();
    if (!bytes.contains("\r\n")) return;
    bytes.replace("\r\n", "\n");
    WriteWhole(file, bytes);
}

}  // namespace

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
    for (const QString& line : lines) out += line.toUtf8() + "\r\n";
    for (qsizetype i = first; i < body.size(); ++i) out += body[i] + "\r\n";
    WriteWhole(file, out);
}

bool TXGetText::ProcessCFiles() {
    ReportProgress(_("Extract strings from C/CPP files:"), QString(), 0);
    const QString templateName = DomainFileName(defaultDomain);
    QStringList savedHeader;
    bool headerKept = ReadTemplateHeader(templateName, savedHeader);
    LastLineRead.clear();
    linenr = 0;
    QString tool = FindConsoleTool(toolName, ExePath);
    if (!tool.isEmpty()) {
        UseLfLineEnds(templateName);
        for (const QString& file : CFiles) ScanCFile(tool, file);
    } else {
        tool = ExePath + toolName;
        ReportWarning(wtNotImplemented, _("xgettext not found!"));
        headerKept = false;
    }
    if (headerKept) RestoreTemplateHeader(templateName, savedHeader);
    ReportProgress(SafeFormat(_("Updating %s"), {tool}), tool, 0);
    return headerKept;
}

void TXGetText::ScanCFile(const QString& tool, const QString& file) {
    CurrentFilename = file;
    ReportProgress(SafeFormat(_("Reading %s"), {file}), file, 0);
    const QString source = MakeRelativePath(DestinationPath, file);
    QStringList args{QStringLiteral("--keyword=_"), QStringLiteral("-n"), QStringLiteral("-j"),
                     QStringLiteral("-o"), DomainFileName(defaultDomain)};
    if (CodePage > 0 && CodePage != platform::cpUsAscii) {
        if (CodePage == platform::cpWindows1252)
            args << QStringLiteral("--from-code=ISO-8859-1");
        else if (CodePage == platform::cpUtf8)
            args << QStringLiteral("--from-code=UTF-8");
    }
    // After "--" a file name that begins with "-" stays a file name.
    args << QStringLiteral("--") << source;

    QStringList output;
    const int result = RunConsoleApp(tool, args, DestinationPath, &output);
    const QString toolFile = QFileInfo(tool).fileName();
    if (result > 0) {
        QString text = toolFile + QLatin1String(": ") + _("Error on execution");
        if (!output.isEmpty()) {
            text = output.first();
            const qsizetype at = text.indexOf(toolFile + u':');
            if (at >= 0) text = TrimBlanks(text.mid(at + toolFile.size() + 1));
        }
        ReportWarning(wtSyntaxError, text);
    } else if (result < 0) {
        ReportWarning(wtUnexpectedException, toolFile + QLatin1String(": ") + ConsoleAppErrorText(result));
    }
}

// SPDX-License-Identifier: MIT
#pragma once
// C and C++ sources are scanned by xgettext, which joins its findings to the default template.
#include "extract/ScanSink.h"

#include <QString>
#include <QStringList>

class TCSourceScanner {
public:
    // Tool: the xgettext program; WorkFile: the file the tool extends, the hidden temporary that
    // becomes TemplateName once the whole run succeeded; CodePage chooses the tool's source
    // encoding, the one the other sources are read in.
    TCSourceScanner(TScanSink& sink, const QString& tool, const QString& destinationPath, const QString& templateName,
                    const QString& workFile, int codePage);

    // One run of the tool over File. A failed run (an exit code above 0, a start that failed, the
    // time limit) throws EExtractError naming the tool, the file and the tool's first message.
    void ScanCFile(const QString& file);

private:
    TScanSink& sink_;
    const QString tool_;
    const QString destinationPath_;
    const QString template_;
    const QString work_;
    const int codePage_;
};

// The header block of a template (its lines up to the first blank one) without a byte order mark;
// false when the text ends before a blank line.
bool ReadTemplateHeader(const QByteArray& text, QStringList& lines);
// Text with its header block replaced by Lines and every other byte kept; lines then end with LF.
QByteArray RestoreTemplateHeader(const QByteArray& text, const QStringList& lines);
// Text with LF line ends: the tool reads a CR before a line's LF as part of a "#:" reference and
// writes it back inside the joined reference line.
QByteArray WithLfLineEnds(QByteArray text);

// SPDX-License-Identifier: MIT
#pragma once
// C and C++ sources are scanned by xgettext, which joins its findings to the default template.
#include "extract/ScanSink.h"

#include <QString>
#include <QStringList>

class TCSourceScanner {
public:
    // Tool: the xgettext program; Template: the default template in DestinationPath, which the
    // tool extends; CodePage chooses the tool's source encoding, the one the other sources are read in.
    TCSourceScanner(TScanSink& sink, const QString& tool, const QString& destinationPath, const QString& templateName,
                    int codePage);

    // One run of the tool over File; its failures become warnings.
    void ScanCFile(const QString& file);

private:
    TScanSink& sink_;
    const QString tool_;
    const QString destinationPath_;
    const QString template_;
    const int codePage_;
};

// The header block of a template (its lines up to the first blank one) without a byte order mark;
// false when the file ends before a blank line or cannot be read.
bool ReadTemplateHeader(const QString& file, QStringList& lines);
// Replaces the header block of File with Lines and keeps every other byte of it; lines then end
// with CR LF. Throws EExtractError when the file cannot be read or written.
void RestoreTemplateHeader(const QString& file, const QStringList& lines);
// Rewrites File with LF line ends: the tool reads a CR before a line's LF as part of a "#:" reference
// and writes it back inside the joined reference line.
void UseLfLineEnds(const QString& file);

// SPDX-License-Identifier: MIT
#pragma once
// An installer script read the way its sections are read as settings: lines, sections and
// name=value pairs, nothing of the script's own language.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text of a script: by its byte order mark (UTF-8, UTF-16 LE or BE); without one, valid
// UTF-8 as UTF-8 and other bytes in the ANSI code page.
QString DecodeIssText(const QByteArray& bytes);

class TIssScript {
public:
    // One line of a section that holds "=".
    struct TValue {
        QString Name;
        QString Value;
        int Line = 0;  // from 1, in the script's text
    };

    void Parse(const QString& text);
    // A missing file reads as empty; one that exists but cannot be read throws
    // EExtFileStreamError naming the file.
    void LoadFromFile(const QString& fileName);

    // Names of Section's values in file order, every occurrence; sections of the same name
    // (ignoring case) count as one.
    QStringList ReadSection(const QString& section) const;
    // The value of the first occurrence of Name in Section (both ignoring case), else Default.
    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    bool SectionExists(const QString& section) const;
    // Every value of Section in file order.
    QList<TValue> Values(const QString& section) const;

private:
    struct TSection {
        QString Name;
        QList<TValue> Values;
    };
    const TSection* Find(const QString& section) const;

    QList<TSection> sections_;
};

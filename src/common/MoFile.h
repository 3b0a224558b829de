// SPDX-License-Identifier: MIT
#pragma once
// Reader of compiled gettext catalogues (MO files), for the suite's own user interface.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A catalogue that cannot be read; the message names the file.
class EMoFileError : public std::runtime_error {
public:
    explicit EMoFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class TMoFile {
public:
    // Reads the whole file; raises EMoFileError when it cannot be read or is not a valid catalogue.
    void LoadFromFile(const QString& fileName);
    // The same on bytes already in memory; FileName only names them in messages.
    void LoadFromData(const QByteArray& data, const QString& fileName);

    // Number of entries, the header entry included.
    int Count() const { return int(entries_.size()); }
    // The charset the header declares ("UTF-8" when it declares none that is known).
    const QString& Charset() const { return charset_; }
    // The header entry's text (the translation of the empty msgid).
    QString Header() const;

    // The first (singular) form of the translation of Msgid; Found tells whether there is one.
    // An entry with a context is reached only with its context: Context + "\x04" + Msgid.
    QString Translate(const QString& msgid, bool* found = nullptr) const;
    // All forms of the translation (one for an entry without plural); empty when not found.
    QStringList Forms(const QString& msgid) const;

private:
    QString fileName_;
    QString charset_ = QStringLiteral("UTF-8");
    // msgid (the singular of a plural entry) -> its forms
    QHash<QString, QStringList> entries_;
};

// True when MoFile is a compiled catalogue that reads whole (magic, header, every table and string
// within the file); else Why, when given, says what is wrong.
bool IsReadableMo(const QString& moFile, QString* why = nullptr);

// SPDX-License-Identifier: MIT
#pragma once
// Compiled catalogues for tests, made by the real msgfmt from PO text.
#include <QByteArray>
#include <QString>

namespace testsupport {

// Compiles PoText with msgfmt into MoFile (its folders are created); "" on success, else
// msgfmt's complaint.
QString CompileCatalogue(const QByteArray& poText, const QString& moFile);

// A PO header declaring Charset, to put before the entries of a fixture.
QByteArray PoHeader(const char* charset = "UTF-8");

// Points the translation runtime at the locale/ tree in Folder, in Language, for one scope; the
// standard folders and no translation come back afterwards.
class TTranslationScope {
public:
    TTranslationScope(const QString& folder, const QString& language);
    ~TTranslationScope();
    TTranslationScope(const TTranslationScope&) = delete;
    TTranslationScope& operator=(const TTranslationScope&) = delete;
};

}  // namespace testsupport

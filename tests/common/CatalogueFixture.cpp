// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"

#include "TestSupport.h"
#include "common/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testsupport {

// Makes .mo files from PO text with the msgfmt program and points the translation runtime at a
// folder for the life of a scope object. The scope looks in locale/ below its folder, so a test
// compiles its catalogues into that tree first and then creates the scope.
QString CompileCatalogue(const QByteArray& poText, const QString& moFile) {
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("in.po"));
    WriteBytes(po, poText);
    // The folder has to exist before msgfmt opens its output file.
    QDir().mkpath(QFileInfo(moFile).absolutePath());
    const RunResult r = Run(QStringLiteral("msgfmt"), {QStringLiteral("--output-file=") + moFile, po});
    if (r.exitCode != 0)
        return QStringLiteral("msgfmt failed (%1): %2").arg(r.exitCode).arg(QString::fromUtf8(r.err));
    return {};
}

QByteArray PoHeader(const char* charset) {
    return QByteArray(
               "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"MIME-Version: 1.0\\n\"\n"
               "\"Content-Type: text/plain; charset=") +
           charset +
           "\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n\"Plural-Forms: nplurals=2; plural=(n != "
           "1);\\n\"\n\n";
}

TTranslationScope::TTranslationScope(const QString& folder, const QString& language) {
    translate::SetCatalogueFolders({QDir(folder).filePath(QStringLiteral("locale"))});
    translate::UseLanguage(language);
}

TTranslationScope::~TTranslationScope() {
    // Goes back to fixed defaults, not to the settings found at construction, so an inner scope
    // would also end an outer one.
    translate::UseLanguage(QString());
    translate::SetCatalogueFolders({});
}

}  // namespace testsupport

// SPDX-License-Identifier: MIT
// The translations a project already holds for a language: which files count, and what taking them
// into a new translation changes.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "po/PoParser.h"
#include "workbench/ExistingTranslations.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Creates the parent folders first, so a test can place a file at any depth by its path alone.
void WriteWithFolders(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).path());
    WriteBytes(file, bytes);
}

// Each name in the list stands for one rule, and the four expected files are the ones that pass.
// Two of them differ only in the case of the code, so the test needs a file system that tells them
// apart.
TEST(ExistingTranslations, FilesNamedByTheCodeOrBelowItsFolder) {
    QTemporaryDir dir;
    const QString p = dir.path();
    for (const char* name : {
             "components/tachart/languages/tachartstrconsts.pt_BR.po",  // NAME.<code>.po
             "components/tachart/languages/tachartstrconsts.PT_BR.po",  // any case
             "lcl/languages/lclstrconsts.pt.po",                        // another language
             "lcl/languages/lclstrconsts.po",                           // a template
             "lcl/languages/lclstrconsts.pot", "deep/x.pt_BR.po",
             "locale/pt_BR/LC_MESSAGES/app.po",  // below <code> under locale/
             "languages/pt_BR/tachart.po",       // the suite's own folder
             "languages/pt_BR/other.po",
             "src/pt_BR/not-below-languages.po",  // a <code> folder elsewhere
             "languages/pt/wrong.po",
             ".pt_BR.po",  // no name
         })
        WriteWithFolders(p + u'/' + QLatin1String(name), "msgid \"\"\nmsgstr \"\"\n");
    // A link to a folder is not followed: a loop must not hang the search.
    QFile::link(p + QStringLiteral("/deep"), p + QStringLiteral("/deep/loop"));
    // The third argument is the folder whose files are left out: neither tachart.po nor other.po
    // below languages/pt_BR may appear in the result.
    const QStringList found =
        ExistingTranslations(p, QStringLiteral("pt_BR"), p + QStringLiteral("/languages/pt_BR"));
    // The order is part of the check: capitals sort first, so PT_BR comes before pt_BR. Following
    // the link would add deep/loop/x.pt_BR.po as well.
    EXPECT_EQ(found, (QStringList{p + "/components/tachart/languages/tachartstrconsts.PT_BR.po",
                                  p + "/components/tachart/languages/tachartstrconsts.pt_BR.po",
                                  p + "/deep/x.pt_BR.po", p + "/locale/pt_BR/LC_MESSAGES/app.po"}));
    EXPECT_TRUE(ExistingTranslations(p, QString(), p).isEmpty());
}

// The count is 2: "Open" and "Guess" were untranslated and get a text, while "Kept" already has
// one and keeps it against the shipped "Outro". "Open" is matched although only the shipped entry
// has a msgctxt; the new one names u.rsopen in a reference.
TEST(ExistingTranslations, TakenIntoUntranslatedEntriesWithACount) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.po"));
    WriteBytes(target,
               "msgid \"\"\nmsgstr \"Language: pt_BR\\n\"\n\n"
               "#: u.pas:3\n#: u.rsopen\nmsgid \"Open\"\nmsgstr \"\"\n\n"
               "msgid \"Kept\"\nmsgstr \"Mantido\"\n\n"
               "msgid \"Guess\"\nmsgstr \"\"\n");
    const QString shipped = dir.filePath(QStringLiteral("u.pt_BR.po"));
    WriteBytes(shipped,
               "#: u.rsopen\nmsgctxt \"u.rsopen\"\nmsgid \"Open\"\nmsgstr \"Abrir\"\n\n"
               "msgid \"Kept\"\nmsgstr \"Outro\"\n\n"
               "#, fuzzy\nmsgid \"Guess\"\nmsgstr \"Palpite\"\n");
    const QString broken = dir.filePath(QStringLiteral("broken.pt_BR.po"));
    // A msgid without a msgstr cannot be loaded. The file is passed first, so the count also shows
    // that a broken file does not stop the ones after it.
    WriteBytes(broken, "msgid \"x\"\n");
    TRecordingIo io;
    EXPECT_EQ(TakeExistingTranslations(target, {broken, shipped}, io, io), 2);
    EXPECT_EQ(io.Lines.value(0), QStringLiteral("2 translations taken from ") + shipped);
    EXPECT_EQ(io.Errors.size(), 1);  // the broken file, named
    EXPECT_TRUE(io.Errors.value(0).contains(broken)) << io.Errors.join(u'\n').toStdString();
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(target), 0);
    EXPECT_EQ(saved.FindEntry(QStringLiteral("Open"))->MsgStr, QStringLiteral("Abrir"));
    EXPECT_FALSE(saved.FindEntry(QStringLiteral("Open"))->Fuzzy);
    EXPECT_EQ(saved.FindEntry(QStringLiteral("Kept"))->MsgStr, QStringLiteral("Mantido"));
    // A fuzzy translation is taken and counted, but it stays fuzzy, so the guess still has to be
    // confirmed.
    EXPECT_TRUE(saved.FindEntry(QStringLiteral("Guess"))->Fuzzy);
    // Saving the target leaves no backup beside it.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".bak")));
}

}  // namespace

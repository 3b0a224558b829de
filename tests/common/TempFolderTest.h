// SPDX-License-Identifier: MIT
#pragma once
// A test that works in a fresh folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& name) const { return tmp.filePath(name); }
    // Everything in the folder, hidden files included: nothing may be left behind.
    QStringList Entries() const {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static unsigned Mode(const QString& name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        return st.st_mode & 07777;
    }
    static void SetMode(const QString& name, unsigned mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), mode), 0);
    }

    QTemporaryDir tmp;
};

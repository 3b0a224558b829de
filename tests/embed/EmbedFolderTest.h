// SPDX-License-Identifier: MIT
#pragma once
// A folder of executables as the copy command leaves it: locale\de and locale\fr catalogues below
// it and two programs, app.exe and tool.dll, each with one empty marker at kMarkerAt.
#include "../common/TempFolderTest.h"
#include "EmbedTestUtil.h"
#include "TestSupport.h"

#include <QDir>

inline const QString kDe = QStringLiteral("locale\\de\\LC_MESSAGES\\default.mo");
inline const QString kFr = QStringLiteral("locale\\fr\\LC_MESSAGES\\default.mo");

class EmbedFolderTest : public TempFolderTest {
protected:
    static constexpr qint64 kMarkerAt = 100;

    void SetUp() override {
        TempFolderTest::SetUp();
        folder = Path(QStringLiteral("bin"));
        for (const char* lang : {"de", "fr"}) {
            const QString dir = folder + QStringLiteral("/locale/%1/LC_MESSAGES").arg(QLatin1String(lang));
            ASSERT_TRUE(QDir().mkpath(dir));
            testsupport::WriteBytes(dir + QStringLiteral("/default.mo"),
                                    embedtest::MakeMo(QByteArray("Language: ") + lang + '\n'));
        }
        original = embedtest::MakeExe(4000, {kMarkerAt});
        RestoreExecutables();
    }

    void RestoreExecutables() {
        for (const char* name : {"app.exe", "tool.dll"}) testsupport::WriteBytes(Exe(name), original);
    }

    QString Exe(const char* name) const { return folder + u'/' + QLatin1String(name); }

    // The table names embedded into an executable, empty when it has none.
    QStringList Embedded(const char* name) const {
        const QByteArray bytes = testsupport::ReadBytes(Exe(name));
        const qint64 start = embedtest::Int64At(bytes, kMarkerAt + embedtest::kMarker.size());
        if (start == 0) return {};
        const embedtest::Table table = embedtest::ReadTable(bytes, start);
        EXPECT_EQ(table.problem, QString());
        QStringList names;
        for (const embedtest::Record& r : table.records) names << QString::fromLatin1(r.name);
        return names;
    }

    QString folder;
    QByteArray original;
};

// SPDX-License-Identifier: MIT
// A companion tool's window and its open dialog: no text they show was written into the code
// untranslated. Built once per tool (WM_TOOL_HEADER, WM_TOOL_NAME, WM_TOOL_FILE_BUTTON,
// WM_TOOL_DATA: the objects that show the user's files).
#include "ProgramSettingsFile.h"
#include "TestSupport.h"
#include "UiTexts.h"
#include WM_TOOL_HEADER

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

using uitexts::kMarker;

TEST(UiTexts, WindowAndOpenDialog) {
    QStringList noOptions;
    StartProgram(QStringLiteral(WM_TOOL_NAME), &noOptions);
    testsupport::FreshProgramIni();
    uitexts::TMarkedLanguage language;
    ASSERT_TRUE(language.Error().isEmpty()) << language.Error().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.po"));
    testsupport::WriteBytes(file, "msgid \"one\"\nmsgstr \"eins\"\n");

    TfrmMain w({file});
    QStringList problems;
    int opened = 0;
    // Gleaner asks for its second file as soon as it shows; every tool asks through its file button.
    w.RunOpenDialog = [&](QFileDialog& d) {
        ++opened;
        if (!d.windowTitle().startsWith(kMarker)) problems << QStringLiteral("open dialog title: ") + d.windowTitle();
        // One translated text gives all the pairs of the filter, so only the first carries the marker.
        if (!d.nameFilters().join(u'|').startsWith(kMarker))
            problems << QStringLiteral("open dialog filter: ") + d.nameFilters().join(u'|');
        return QString();
    };
    w.show();
    QApplication::processEvents();
    QSet<QString> data;
    for (const QString& name : QStringLiteral(WM_TOOL_DATA).split(u',', Qt::SkipEmptyParts)) data << name;
    problems << uitexts::UnmarkedTexts(&w, data);
    const int openedOnShow = opened;

    auto* button = w.findChild<QAbstractButton*>(QStringLiteral(WM_TOOL_FILE_BUTTON));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(opened, openedOnShow + 1);
    EXPECT_TRUE(problems.isEmpty()) << "untranslated texts:\n" << problems.join(u'\n').toStdString();
}

// SPDX-License-Identifier: MIT
#include "common/PathUtils.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Specifies the path helpers as pure text functions through tables of input and expected output,
// with only the search for an existing parent folder touching the disk. Functions of one argument
// share CheckAll, which runs a list of these pairs; those with more arguments have a table type of
// their own inside the test. Many rows fix the edges: empty input, trailing slashes, the root and
// dots in folder names.
struct Pair {
    const char* in;
    const char* out;
};

// F is deduced from whichever function is passed, and what carries its name, since a failure
// message could not otherwise say which helper went wrong.
template <typename F>
void CheckAll(std::initializer_list<Pair> cases, F f, const char* what) {
    for (const Pair& c : cases)
        EXPECT_EQ(f(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << what << "(" << c.in << ")";
}

TEST(PathUtils, SingleNameHelpers) {
    // An empty name stays empty. Adding the slash would turn "no folder" into the root.
    CheckAll({{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"a", "a/"}}, SetDirName, "SetDirName");
    // Only a dot after the last slash starts an extension, so "/a.b/file" has none, and of several
    // dots the last one counts.
    CheckAll({{"x.txt", "txt"}, {"/a.b/file", ""}, {"/d/f.tar.gz", "gz"}, {"f.", ""}, {"", ""}}, GetExt,
             "GetExt");
    CheckAll({{"x.txt", "x"}, {"/a.b/file", "/a.b/file"}, {"/d/f.tar.gz", "/d/f.tar"}, {"f.", "f"}}, DelExt,
             "DelExt");
    // The root and a bare name come back unchanged, so code that climbs upwards with this function
    // has to stop when the result equals the input.
    CheckAll({{"/a/b", "/a"},
              {"/a/b/", "/a"},
              {"/a", "/"},
              {"/", "/"},
              {"a/b", "a"},
              {"a", "a"},
              {"", ""},
              {"/a//b", "/a"}},
             ParentDir, "ParentDir");
    CheckAll({{"/po/de/", "de"}, {"/po/de", "de"}, {"de", "de"}, {"/", ""}}, LastFolderName,
             "LastFolderName");
}

TEST(PathUtils, NewExt) {
    struct Case {
        const char *name, *ext, *expected;
    };
    // The extension may be given with or without its dot. An empty one or a lone dot removes the
    // old extension, and an empty name never turns into ".po".
    const Case cases[] = {
        {"a.b/file", "po", "a.b/file.po"},
        {"x.txt", ".mo", "x.mo"},
        {"x.txt", "", "x"},
        {"", "po", ""},
        {"/d/x", ".", "/d/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)), QString::fromUtf8(c.expected))
            << c.name << " " << c.ext;
}

TEST(PathUtils, AddExt) {
    struct Case {
        const char *name, *ext;
        AddExtMode mode;
        const char* expected;
    };
    // KeepSame compares without regard to case and appends only if the extension differs, so
    // "a.PO" is kept but "a.txt" becomes "a.txt.po". A trailing dot is reused, not doubled. Always
    // appends even a repeated extension.
    const Case cases[] = {
        {"a.PO", "po", AddExtMode::KeepSame, "a.PO"},
        {"a.PO", ".po", AddExtMode::KeepSame, "a.PO"},
        {"a.txt", "po", AddExtMode::KeepSame, "a.txt.po"},
        {"a.", "po", AddExtMode::KeepSame, "a.po"},
        {"a.txt", "po", AddExtMode::Replace, "a.po"},
        {"a.po", "po", AddExtMode::Always, "a.po.po"},
        {"a", ".po", AddExtMode::Always, "a.po"},
        {"", "po", AddExtMode::Always, ""},
        {"a", "", AddExtMode::Always, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext), c.mode),
                  QString::fromUtf8(c.expected))
            << c.name << " " << c.ext << " " << int(c.mode);
}

TEST(PathUtils, AddPathAndMakeFileName) {
    EXPECT_EQ(AddPath(QStringLiteral("/d"), QString()), u"/d");
    EXPECT_EQ(AddPath(QString(), QStringLiteral("f")), u"f");
    EXPECT_EQ(AddPath(QStringLiteral("/d"), QStringLiteral("f")), u"/d/f");
    EXPECT_EQ(AddPath(QStringLiteral("/d/"), QStringLiteral("f")), u"/d/f");

    struct Case {
        const char *dir, *name, *ext, *expected;
    };
    // The folder and extension are only defaults: an absolute name ignores the folder, and
    // "my.prog" already counts as having an extension, so no ini is added.
    const Case cases[] = {
        {"/s", "prog", "ini", "/s/prog.ini"},
        {"/s/", "/x/x.cfg", "ini", "/x/x.cfg"},
        {"/s/", "prog", ".ini", "/s/prog.ini"},
        {"/s", "my.prog", "ini", "/s/my.prog"},
        {"", "prog", "ini", "prog.ini"},
        {"/s", "prog", "", "/s/prog"},
        {"/s", "sub/prog", "cfg", "/s/sub/prog.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFileName(QString::fromUtf8(c.dir), QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected))
            << c.dir << " " << c.name << " " << c.ext;
}

TEST(PathUtils, SubPathsAndRelativePaths) {
    struct Case {
        const char *base, *path;
        bool sub;
        const char* relative;
    };
    // Folders are compared by whole names, so "/pq/x" is not below "/p". Case is ignored in the
    // comparison, but the result keeps the spelling of the path: "/P/Src" gives "Src". A path
    // outside the base is returned unchanged.
    const Case cases[] = {
        {"/p", "/p/src/a.pas", true, "src/a.pas"},
        {"/p/", "/P/Src", true, "Src"},
        {"/p", "/p", true, ""},
        {"/p/", "/P", true, ""},
        {"/p", "/pq/x", false, "/pq/x"},
        {"/p/x", "/p", false, "/p"},
        {"", "/p", false, "/p"},
    };
    for (const Case& c : cases) {
        const QString base = QString::fromUtf8(c.base), path = QString::fromUtf8(c.path);
        EXPECT_EQ(IsSubPath(base, path), c.sub) << c.base << " " << c.path;
        EXPECT_EQ(MakeRelativePath(base, path), QString::fromUtf8(c.relative)) << c.base << " " << c.path;
    }
}

TEST(PathUtils, NameTests) {
    // The two special directory entries are not real subfolders; other names with a leading dot,
    // such as .git, are.
    EXPECT_FALSE(IsSubdirName(QStringLiteral(".")));
    EXPECT_FALSE(IsSubdirName(QStringLiteral("..")));
    EXPECT_TRUE(IsSubdirName(QStringLiteral(".git")));
    EXPECT_TRUE(ContainsFullPath(QStringLiteral("/a")));
    EXPECT_FALSE(ContainsFullPath(QStringLiteral("a/b")));
    EXPECT_FALSE(ContainsFullPath(QString()));
}

TEST(PathUtils, GetExistingParentDir) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a/b")));
    const QString def = QStringLiteral("/default");
    struct Case {
        QString dir, expected;
    };
    // The search climbs until a folder exists, so "a/b/c/d" ends at "a/b". Arriving at the root
    // that way gives the default instead, yet the root is returned when it was itself the
    // question. Relative and empty names give the default at once.
    const Case cases[] = {
        {root + QStringLiteral("/a/b"), root + QStringLiteral("/a/b")},
        {root + QStringLiteral("/a/b/c/d"), root + QStringLiteral("/a/b")},
        {root + QStringLiteral("/a/x/"), root + QStringLiteral("/a")},
        {QStringLiteral("relative/name"), def},
        {QString(), def},
        {QStringLiteral("/no-such-folder-here/x"), def},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetExistingParentDir(c.dir, def), c.expected) << c.dir.toStdString();
}

}  // namespace

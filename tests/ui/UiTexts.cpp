// SPDX-License-Identifier: MIT
#include "UiTexts.h"

#include "TestSupport.h"
#include "common/Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

namespace uitexts {

namespace {

// Makes a gettext catalogue in which each translation is the marker followed by its msgid,
// switches the translation runtime to it, and gathers the texts of a Qt object tree that lack the
// marker. TMarkedLanguage owns the temporary folder with the catalogue and keeps the switch in
// force while it lives. UnmarkedTexts then walks a window with a TCollector. The language object
// has to exist before the window is built, so that texts translated during construction already
// carry the marker.
const QString kLanguage = QStringLiteral("xx");

// A pipeline of gettext tools: every msgstr becomes the marker and its msgid.
QString BuildCatalogue(const QString& folder) {
    const QString pot = folder + QStringLiteral("/sources.pot");
    const auto r = testsupport::Run(
        QStringLiteral("sh"), {QStringLiteral(WM_SOURCE_DIR "/scripts/update-catalogue.sh"), QStringLiteral("--pot"), pot});
    if (r.exitCode != 0) return QStringLiteral("update-catalogue.sh: ") + QString::fromUtf8(r.err);
    const QString mo = folder + QStringLiteral("/locale/") + kLanguage + QStringLiteral("/LC_MESSAGES/default.mo");
    QDir().mkpath(folder + QStringLiteral("/locale/") + kLanguage + QStringLiteral("/LC_MESSAGES"));
    // msgen copies each msgid into its msgstr, and msgfilter puts the marker before the first line
    // only, so "Open" becomes "»Open". The charset is set first because the marker is not ASCII.
    // The fuzzy flags are cleared because msgfmt leaves fuzzy entries out, and --keep-header
    // spares the header entry, which msgfmt reads for the charset.
    const QString script = QStringLiteral(
                               "set -e; sed 's/charset=CHARSET/charset=UTF-8/' \"$1\" | msgen - | msgattrib "
                               "--clear-fuzzy - | msgfilter --keep-header -i - sed -e '1s/^/%1/' | msgfmt -o \"$2\" -")
                               .arg(kMarker);
    // After -c and the script, the extra "sh" becomes $0, so that pot arrives as $1 and mo as $2.
    const auto m = testsupport::Run(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), pot, mo});
    if (m.exitCode != 0) return QStringLiteral("making the marked catalogue: ") + QString::fromUtf8(m.err);
    return {};
}

// Keeps only a reference to the set of names, so the caller's set must outlive the collector.
class TCollector {
public:
    TCollector(const QSet<QString>& dataObjects) : data_(dataObjects) {}

    // Goes depth first and builds a path such as "window/panel/button" for the report. An object
    // named in data_ ends the walk there, so its children are skipped along with it. Visibility is
    // not asked, so hidden widgets are checked too.
    void Walk(QObject* object, const QString& parentPath) {
        const QString name = object->objectName();
        const QString path = parentPath.isEmpty() ? Name(object) : parentPath + u'/' + Name(object);
        if (!name.isEmpty() && data_.contains(name)) return;
        // Qt translates its own file dialogs; the titles and filters a program sets at each use
        // are checked where the dialog runs.
        if (qobject_cast<QFileDialog*>(object)) return;
        if (auto* w = qobject_cast<QWidget*>(object)) Widget(w, path);
        if (auto* a = qobject_cast<QAction*>(object)) Action(a, path);
        for (QObject* child : object->children()) Walk(child, path);
    }

    QStringList found;

private:
    static QString Name(const QObject* o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    }

    // The marker may stand anywhere, so a text put together from a file name and a translated part
    // passes. Two ASCII letters in a row count as a word: "42 %" is ignored, while "OK" without
    // the marker is reported.
    void Check(const QString& path, const char* what, const QString& text) {
        // Only a text with a word in it can be the program's own: numbers, masks and signs are not.
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        if (text.contains(kMarker) || !text.contains(word)) return;
        found << path + u' ' + QString::fromLatin1(what) + QStringLiteral(": ") + text;
    }

    void Widget(QWidget* w, const QString& path) {
        if (w->isWindow()) Check(path, "title", w->windowTitle());
        Check(path, "tool tip", w->toolTip());
        Check(path, "status tip", w->statusTip());
        Check(path, "what's this", w->whatsThis());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            Check(path, "text", b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            Check(path, "text", l->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // For the edit fields only the placeholder is read; their content is not checked.
            Check(path, "placeholder", e->placeholderText());
        } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
            Check(path, "placeholder", te->placeholderText());
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            Check(path, "placeholder", pe->placeholderText());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            Check(path, "title", g->title());
        } else if (auto* m = qobject_cast<QMenu*>(w)) {
            Check(path, "title", m->title());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable box holds what the user typed before; a fixed one offers the program's choices.
            if (!c->isEditable())
                for (int i = 0; i < c->count(); ++i) Check(path, "item", c->itemText(i));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // The tabs of a QTabWidget are covered here as well, because its tab bar is one of its
            // children.
            for (int i = 0; i < tabs->count(); ++i) Check(path, "tab", tabs->tabText(i));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            if (QTreeWidgetItem* header = tree->headerItem(); header && !tree->isHeaderHidden())
                for (int i = 0; i < header->columnCount(); ++i) Check(path, "column", header->text(i));
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            if (!table->horizontalHeader()->isHidden())
                for (int i = 0; i < table->columnCount(); ++i)
                    if (QTableWidgetItem* item = table->horizontalHeaderItem(i)) Check(path, "column", item->text());
        }
    }

    void Action(QAction* a, const QString& path) {
        if (a->isSeparator()) return;
        Check(path, "action", a->text());
        // Without a tool tip of its own, an action returns its text without the mnemonic sign:
        // "&Open" gives "Open". Leaving that case out keeps one untranslated text from being
        // reported twice.
        if (a->toolTip() != QString(a->text()).remove(u'&')) Check(path, "action tip", a->toolTip());
        Check(path, "action status tip", a->statusTip());
    }

    const QSet<QString>& data_;
};

}  // namespace

// The catalogue is written before the runtime is pointed at its folder. The switch is made even
// when the build failed, so callers must look at Error() before they trust a result.
TMarkedLanguage::TMarkedLanguage() : dir_(std::make_unique<QTemporaryDir>()) {
    error_ = BuildCatalogue(dir_->path());
    translate::SetCatalogueFolders({dir_->filePath(QStringLiteral("locale"))});
    translate::UseLanguage(kLanguage);
}

// This body runs before dir_ is destroyed, so the runtime has been turned away from the folder by
// the time QTemporaryDir deletes it.
TMarkedLanguage::~TMarkedLanguage() {
    translate::UseLanguage(QString());
    translate::SetCatalogueFolders({});
}

QStringList UnmarkedTexts(QObject* root, const QSet<QString>& dataObjects) {
    TCollector collector(dataObjects);
    // A null root gives an empty list, the same result as a window with no findings.
    if (root) collector.Walk(root, QString());
    return collector.found;
}

}  // namespace uitexts

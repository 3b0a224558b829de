// SPDX-License-Identifier: MIT
#include "common/gui/TranslateComponent.h"

#include "common/Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Walks the object tree below a root and replaces user-visible texts by their translations, in
// place. TranslateComponent gathers widgets and actions, the functions per kind of object pick out
// the texts, and TTranslator looks each one up and writes it back if it changed. The text now
// shown is the lookup key, so the walk expects a window still in English. Exceptions come from a
// property on the object or from a class list shared by the whole program, and both have to be set
// before the walk.
constexpr const char* kIgnoreProperty = "wmNoTranslation";

// Made on first use, so IgnoreClass works at any point of start-up, whatever the order in which
// static objects are made.
QList<QByteArray>& IgnoredClasses() {
    static QList<QByteArray> classes;
    return classes;
}

// Carries the text domain through the walk, so that the functions per widget need not choose
// between the default domain and a named one.
class TTranslator {
public:
    explicit TTranslator(const QString& domain) : domain_(domain) {}

    QString operator()(const QString& text) const {
        // Blank texts go back as they are: in a gettext catalogue the empty msgid holds the
        // header, which would otherwise appear in the window.
        if (text.trimmed().isEmpty()) return text;
        return domain_.isEmpty() ? _(text) : dgettext(domain_, text);
    }

    // Reads a text, and writes its translation back only when it differs.
    template <typename Get, typename Set>
    void Apply(Get get, Set set) const {
        const QString original = get();
        const QString translated = (*this)(original);
        // A text without a translation causes no setter call, and so no change signals or layout
        // work.
        if (translated != original) set(translated);
    }

private:
    QString domain_;
};

// The property marks a single object, the list also covers derived classes: once QFontComboBox is
// listed, a subclass of it is skipped too. The parent is not looked at, so children are judged on
// their own.
bool Ignored(const QObject* object) {
    if (object->property(kIgnoreProperty).toBool()) return true;
    for (const QByteArray& name : IgnoredClasses())
        if (object->inherits(name.constData())) return true;
    return false;
}

void TranslateAction(QAction* action, const TTranslator& tr) {
    // A tool tip nobody set follows the text; setting it would freeze the English one.
    QAction derived;
    // Without a tool tip of its own, an action reports one made from its text, so "&Open..." gives
    // "Open". A scratch action with the same text shows what that would be.
    derived.setText(action->text());
    // This has to be settled before the text is translated. Afterwards a derived tool tip would
    // already be in the new language, differ from the English one of the scratch action, and be
    // taken for one set by hand.
    const bool ownToolTip = action->toolTip() != derived.toolTip();
    tr.Apply([&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
    if (ownToolTip)
        tr.Apply([&] { return action->toolTip(); }, [&](const QString& t) { action->setToolTip(t); });
    tr.Apply([&] { return action->statusTip(); }, [&](const QString& t) { action->setStatusTip(t); });
    tr.Apply([&] { return action->whatsThis(); }, [&](const QString& t) { action->setWhatsThis(t); });
}

// Integer and decimal spin boxes share these texts but not a base class that holds them.
template <typename SpinBox>
void TranslateSpinBox(SpinBox* spin, const TTranslator& tr) {
    tr.Apply([&] { return spin->prefix(); }, [&](const QString& t) { spin->setPrefix(t); });
    tr.Apply([&] { return spin->suffix(); }, [&](const QString& t) { spin->setSuffix(t); });
    tr.Apply([&] { return spin->specialValueText(); },
             [&](const QString& t) { spin->setSpecialValueText(t); });
}

// The texts every widget has come first; after that the first matching class decides, so a widget
// passes through one branch at most. For edit fields just the placeholder is taken, since their
// content is the user's data.
void TranslateWidget(QWidget* w, const TTranslator& tr) {
    tr.Apply([&] { return w->windowTitle(); }, [&](const QString& t) { w->setWindowTitle(t); });
    tr.Apply([&] { return w->toolTip(); }, [&](const QString& t) { w->setToolTip(t); });
    tr.Apply([&] { return w->statusTip(); }, [&](const QString& t) { w->setStatusTip(t); });
    tr.Apply([&] { return w->whatsThis(); }, [&](const QString& t) { w->setWhatsThis(t); });

    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        tr.Apply([&] { return b->text(); }, [&](const QString& t) { b->setText(t); });
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        tr.Apply([&] { return l->text(); }, [&](const QString& t) { l->setText(t); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        tr.Apply([&] { return e->placeholderText(); }, [&](const QString& t) { e->setPlaceholderText(t); });
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        tr.Apply([&] { return te->placeholderText(); }, [&](const QString& t) { te->setPlaceholderText(t); });
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        tr.Apply([&] { return pe->placeholderText(); }, [&](const QString& t) { pe->setPlaceholderText(t); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        tr.Apply([&] { return g->title(); }, [&](const QString& t) { g->setTitle(t); });
    } else if (auto* m = qobject_cast<QMenu*>(w)) {
        tr.Apply([&] { return m->title(); }, [&](const QString& t) { m->setTitle(t); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Texts are changed item by item rather than by refilling the box, which keeps the
        // selection and the data attached to the items.
        for (int i = 0; i < c->count(); ++i)
            tr.Apply([&] { return c->itemText(i); }, [&](const QString& t) { c->setItemText(i, t); });
        // Null unless the box is editable.
        if (QLineEdit* edit = c->lineEdit())
            tr.Apply([&] { return edit->placeholderText(); },
                     [&](const QString& t) { edit->setPlaceholderText(t); });
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < lw->count(); ++i) {
            QListWidgetItem* item = lw->item(i);
            tr.Apply([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
            tr.Apply([&] { return item->toolTip(); }, [&](const QString& t) { item->setToolTip(t); });
            tr.Apply([&] { return item->statusTip(); }, [&](const QString& t) { item->setStatusTip(t); });
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        // The column titles are translated; the rows count as data and stay as they are.
        QTreeWidgetItem* header = tree->headerItem();
        for (int i = 0; header && i < header->columnCount(); ++i)
            tr.Apply([&] { return header->text(i); }, [&](const QString& t) { header->setText(i, t); });
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        // A column or row without a header item shows just its number, so a null item has nothing
        // to translate. The cells themselves are left alone.
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem* item = table->horizontalHeaderItem(i))
                tr.Apply([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
        for (int i = 0; i < table->rowCount(); ++i)
            if (QTableWidgetItem* item = table->verticalHeaderItem(i))
                tr.Apply([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        // Covers the pages of a tab widget, whose texts live in its tab bar.
        for (int i = 0; i < tabs->count(); ++i) {
            tr.Apply([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
            tr.Apply([&] { return tabs->tabToolTip(i); },
                     [&](const QString& t) { tabs->setTabToolTip(i, t); });
        }
    } else if (auto* box = qobject_cast<QToolBox*>(w)) {
        for (int i = 0; i < box->count(); ++i) {
            tr.Apply([&] { return box->itemText(i); }, [&](const QString& t) { box->setItemText(i, t); });
            tr.Apply([&] { return box->itemToolTip(i); },
                     [&](const QString& t) { box->setItemToolTip(i, t); });
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        TranslateSpinBox(spin, tr);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        TranslateSpinBox(dspin, tr);
    }
}

}  // namespace

void TranslateComponent(QObject* root, const QString& domain) {
    if (!root) return;
    const TTranslator tr(domain);
    // findChildren searches at any depth but leaves out the object it is called on, so the root is
    // put in by hand.
    QList<QObject*> objects{root};
    objects += root->findChildren<QObject*>();
    // A set, because one action can turn up as an object of the tree and again in the lists of
    // several widgets. Translated twice, its translation would be looked up as if it were a msgid.
    QSet<QAction*> actions;
    for (QObject* object : objects) {
        if (auto* action = qobject_cast<QAction*>(object)) actions.insert(action);
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) continue;
        // Actions a widget shows need not be its children (shared menus, tool bars).
        for (QAction* action : widget->actions()) actions.insert(action);
        // This test decides about the widget's own texts; its actions, collected above, are tested
        // one by one below.
        if (!Ignored(widget)) TranslateWidget(widget, tr);
    }
    for (QAction* action : actions)
        if (!Ignored(action)) TranslateAction(action, tr);
}

// Names are compared through Qt's meta-objects, so a class needs Q_OBJECT to be found under its
// own name, and a namespace is part of that name. A repeated name is stored once.
void IgnoreClass(const char* className) {
    const QByteArray name(className);
    if (!IgnoredClasses().contains(name)) IgnoredClasses() << name;
}

void IgnoreObject(QObject* object) {
    // A dynamic property goes away with its object, so no list of pointers has to be kept up to
    // date. Null is ignored.
    if (object) object->setProperty(kIgnoreProperty, true);
}

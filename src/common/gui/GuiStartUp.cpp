// SPDX-License-Identifier: MIT
#include "common/gui/GuiStartUp.h"

#include "common/InitProg.h"
#include "common/Translate.h"
#include "common/gui/TranslateComponent.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

QPointer<QTranslator>& QtTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Qt's texts change language only together with the suite's own: without a catalogue of the suite
// the window stays English, and a dialog of Qt's in another language would stand out in it.
void InstallUiLanguage() {
    if (!translate::CatalogueFile(QString::fromLatin1(translate::kDefaultDomain)).isEmpty())
        InstallQtTranslations(UiLanguage());
}

}  // namespace

void StartGuiProgram(const QString& internalName) {
    // A font combo box lists font names; nothing else of a font is a text.
    IgnoreClass("QFontComboBox");
    // Lets the desktop match the window to its menu entry (name and icon): the entries are
    // wordmill.desktop and wordmill-<tool>.desktop.
    const QString lower = internalName.toLower();
    QGuiApplication::setDesktopFileName(lower == u"wordmill" ? lower : QStringLiteral("wordmill-") + lower);
    StartProgram(internalName);
    // Runs as soon as the application object is made: a translator needs one to live in.
    qAddPreRoutine(InstallUiLanguage);
}

bool InstallQtTranslations(const QString& language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    QPointer<QTranslator>& current = QtTranslator();
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (translate::TranslationOff(language)) return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_") + language.toLower(),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
    return true;
}

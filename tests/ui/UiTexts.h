// SPDX-License-Identifier: MIT
#pragma once
// Finds texts of a window that never went through the interface translation. The window is
// built in a made-up language whose catalogue gives every text of the sources back with a
// marker in front; a visible text without the marker was written into the code untranslated.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QObject;
class QTemporaryDir;

namespace uitexts {

// The marker every translation of the made-up language begins with.
inline const QString kMarker = QStringLiteral("\u00bb");

// Builds the made-up catalogue from the texts of src/ (as the catalogue script extracts them)
// and points the translation runtime at it for its lifetime; Error() says why it could not.
class TMarkedLanguage {
public:
    TMarkedLanguage();
    ~TMarkedLanguage();
    const QString& Error() const { return error_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString error_;
};

// Every user-visible text of Root and its children (titles, texts, tool and status tips,
// placeholders, tab, column and item texts, actions and menus) that has letters but no marker,
// as "object path: text". Qt's own file dialogs (Qt translates them) and the
// objects named in DataObjects (they show the user's data, not the program's texts) are left out.
QStringList UnmarkedTexts(QObject* root, const QSet<QString>& dataObjects = {});

}  // namespace uitexts

// SPDX-License-Identifier: MIT
#pragma once
// Translating a window: every user-visible text of a widget tree is looked up in the current
// language once the widgets are built (English texts are the msgids). Font names are never
// translated, nor anything an ignored class or object shows.
#include <QString>

class QObject;

// Translates Root and everything below it: window titles, texts, titles, tool tips, status
// tips, "What's this" texts, placeholder texts, prefixes and suffixes, items of combo and list
// boxes, tab and page texts, column titles and actions. Domain "" is the default domain.
void TranslateComponent(QObject* root, const QString& domain = QString());

// Objects of the class ClassName, or of a class derived from it, are left untranslated.
void IgnoreClass(const char* className);
// Object is left untranslated (its children are not, unless they are ignored themselves).
void IgnoreObject(QObject* object);

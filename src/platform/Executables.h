// SPDX-License-Identifier: MIT
#pragma once
// Which files of a folder count as programs a translation table can be embedded into.
#include <QString>
#include <QStringList>

namespace platform {

// True for a file named *.exe or *.dll (programs cross-built for Windows), a *.so library, and a
// regular file without extension that has an execute bit and begins with an ELF header.
bool IsEmbeddableProgram(const QString& fileName);

// The names (not paths) of the embeddable programs directly in Folder, sorted by name without
// regard to case. A link to a program that is offered under its own name is left out.
QStringList EmbeddablePrograms(const QString& folder);

}  // namespace platform

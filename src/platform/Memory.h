// SPDX-License-Identifier: MIT
#pragma once
// Advice to the system on how the process uses its memory.
#include <QtGlobal>

namespace platform {

// Tells the system that the whole pages of a private buffer between Begin and Begin + Size will not
// be read again: they leave the process's resident memory (and would read back as zeros).
void ReleaseReadPages(const void* begin, qint64 size);

// For a command that builds a large catalogue and ends: lets the heap grow in one large step that
// the system may back with huge pages where it grants them on request. Reading and writing a large
// file then costs far fewer page faults (about half the time of a catalogue of 100 MB). Only
// address space is taken: memory counts as it is touched. Call it once, first thing in main.
void PreferHugePages();

}  // namespace platform

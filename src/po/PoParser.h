// SPDX-License-Identifier: MIT
#pragma once
// The PO catalogue in one include: the entry, the catalogue with its lookups, the reader and the
// writer each have a header of their own.
#include "po/PoCatalogue.h"
#include "po/PoEntry.h"
#include "po/PoLayout.h"
#include "po/PoReader.h"
#include "po/PoWriter.h"

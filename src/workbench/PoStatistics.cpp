// SPDX-License-Identifier: MIT
#include "workbench/PoStatistics.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QFileInfo>
#include <cmath>

TPoStatistics CountStatistics(TPoEntryList& list) {
    TPoStatistics s;
    // Counting needs no order: the entries are walked as stored.
    for (int i = 0; i < list.StoredCount(); ++i) {
        const TPoEntry* po = list.Stored(i);
        if (po->IsHeader() || po->Block) continue;
        ++s.Entries;
        if (po->IsUntranslated())
            ++s.Untranslated;
        else
            ++s.Translated;
        if (po->Fuzzy) ++s.Fuzzy;
        s.IdChars += po->MsgId.size();
        s.StrChars += po->MsgStr.size();
    }
    for (int i = 0; i < int(PoHeaderNames.size()); ++i) {
        const QString value = list.Header(TPoHeaderIds(i));
        if (!value.isEmpty()) s.HeaderRows.append({PoHeaderNames[i], value});
    }
    return s;
}

int StatPercent(int part, int whole) {
    if (whole <= 0) return 0;
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    return int(std::nearbyint(double(part) * 100.0 / double(whole)));
}

QString StatCountText(int part, int whole) {
    return QStringLiteral("%1 (%2%)").arg(part).arg(StatPercent(part, whole));
}

QString StatCharsText(const TPoStatistics& stats) {
    return _("Template = ") + QString::number(stats.IdChars) + QStringLiteral("\r\n") + _("Translation = ") +
           QString::number(stats.StrChars);
}

TPoStatistics ReadStatistics(TPoEntryList& list, const QString& poFileName) {
    if (!QFileInfo::exists(poFileName)) throw EStatError(SafeFormat(_("File not found: %s"), {poFileName}));
    try {
        if (list.LoadFromFile(poFileName) == 0) return CountStatistics(list);
    } catch (const std::exception& e) {
        throw EStatError(poFileName + QStringLiteral(": ") + _("Error reading po file!") + u' ' +
                         QString::fromUtf8(e.what()));
    }
    throw EStatError(PoLoadErrorText(poFileName, list.LoadError()));
}

#include "common/Translate.h"

// Placeholder until the catalogue reader lands: every text is its own translation.
namespace {
QString g_language;
}

QString _(const char* msgid) { return QString::fromUtf8(msgid); }
QString _(const QString& msgid) { return msgid; }
QString dgettext(const char*, const char* msgid) { return QString::fromUtf8(msgid); }
QString dgettext(const QString&, const QString& msgid) { return msgid; }

namespace translate {
void UseLanguage(const QString& language) { g_language = language; }
QString CurrentLanguage() { return g_language; }
void AddDomain(const QString&) {}
}  // namespace translate

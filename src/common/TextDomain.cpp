// SPDX-License-Identifier: MIT
#include "common/TextDomain.h"

// Supplies the default text domain, checks and replaces unusable domain names, and builds a
// domain's file name, where "my.app" with "po" or ".po" gives "my.app.po".
QString DefaultDomainName() {
    return QStringLiteral("default");
}

bool IsUsableDomainName(const QString& domain) {
    return !domain.isEmpty() && domain.compare(QLatin1String("ignore"), Qt::CaseInsensitive) != 0 &&
           !domain.contains(u'/') && !domain.contains(u'\\') && !domain.contains(QChar(0));
}

QString UsableDomainName(const QString& domain) {
    return IsUsableDomainName(domain) ? domain : DefaultDomainName();
}

QString DomainFileName(const QString& domain, const QString& ext) {
    return domain + u'.' + (ext.startsWith(u'.') ? ext.mid(1) : ext);
}

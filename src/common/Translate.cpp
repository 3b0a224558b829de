// SPDX-License-Identifier: MIT
#include "common/Translate.h"

#include "common/MoFile.h"
#include "common/PluralExpression.h"
#include "platform/Folders.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <mutex>

namespace {

// Finds the translation of a text in MO catalogues, which are loaded on first use and kept per
// domain. A look-up goes from Translate through LookUp to Catalogue, which asks FindCatalogue for
// the file when the domain is not in the cache yet. Language, folders, extra domains and cache
// form one shared state behind g_lock. The cache key is the domain alone, so a change of language
// or folders has to empty the cache. Whatever goes wrong on the way, the caller gets the English
// text back.
struct TRuntime {
    QString language;
    QStringList extraDomains;
    QStringList folders;  // empty: the standard ones
    // domain -> its catalogue in the current language (null when there is none)
    QHash<QString, std::shared_ptr<const TMoFile>> catalogues;
};

// Recursive, because reporting a broken catalogue looks up a text on the thread that already holds
// the lock.
std::recursive_mutex g_lock;

// The reference is to shared state: take g_lock before calling and keep it as long as the
// reference is used.
TRuntime& Runtime() {
    static TRuntime runtime;
    return runtime;
}

// The standard folders get locale/ appended here; folders set by SetCatalogueFolders are used as
// they are and must name the locale folder itself.
QStringList StandardFolders() {
    QStringList folders;
    for (const QString& f : platform::DataFolders()) folders << f + QStringLiteral("locale/");
    return folders;
}

// The language as given first: a catalogue folder named "De" wins over "de" where both exist.
QStringList LanguageFolderNames(const QString& language) {
    QStringList names{language};
    // "De" gives De and de, while "de" gives a single name and is not tried twice.
    if (!names.contains(language.toLower())) names << language.toLower();
    return names;
}

QString FindCatalogue(const TRuntime& rt, const QString& domain) {
    if (translate::TranslationOff(rt.language)) return {};
    const QStringList folders = rt.folders.isEmpty() ? StandardFolders() : rt.folders;
    // Folder order comes before spelling: de in the first folder wins over De in the second.
    for (const QString& folder : folders) {
        const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
        for (const QString& lang : LanguageFolderNames(rt.language)) {
            const QString name =
                base + lang + QStringLiteral("/LC_MESSAGES/") + domain + QStringLiteral(".mo");
            if (QFileInfo(name).isFile()) return name;
        }
    }
    return {};
}

// The pointer belongs to the cache and is valid only under g_lock, since UseLanguage or
// SetCatalogueFolders may drop the catalogue afterwards.
const TMoFile* Catalogue(TRuntime& rt, const QString& domain) {
    const auto it = rt.catalogues.constFind(domain);
    if (it != rt.catalogues.constEnd()) return it->get();
    // Marked first: the message of a broken catalogue is itself looked up while it loads.
    rt.catalogues.insert(domain, nullptr);
    std::shared_ptr<TMoFile> loaded;
    const QString file = FindCatalogue(rt, domain);
    if (!file.isEmpty()) {
        auto mo = std::make_shared<TMoFile>();
        try {
            mo->LoadFromFile(file);
            loaded = std::move(mo);
        } catch (const EMoFileError& e) {
            // A broken catalogue must not stop the program: its texts stay in English.
            qWarning().noquote() << e.Message();
        }
    }
    // Replaces the mark set above. A missing or broken catalogue stays as null, so the disk is not
    // searched again for each text.
    rt.catalogues.insert(domain, loaded);
    return loaded.get();
}

// Result may be overwritten on a miss as well; use it only when the return value is true.
bool LookUp(TRuntime& rt, const QString& domain, const QString& msgid, QString& result) {
    const TMoFile* mo = Catalogue(rt, domain);
    if (!mo) return false;
    bool found = false;
    result = mo->Translate(msgid, &found);
    return found;
}

QString Translate(const QString& domain, const QString& msgid) {
    // In an MO file the empty msgid holds the header, which must not appear as a text.
    if (msgid.isEmpty()) return msgid;
    std::lock_guard guard(g_lock);
    TRuntime& rt = Runtime();
    if (translate::TranslationOff(rt.language)) return msgid;
    QString result;
    const QString defaultDomain = QString::fromLatin1(translate::kDefaultDomain);
    // The named domain goes first, then the default one, then the extra domains in the order they
    // were added.
    if (domain != defaultDomain && LookUp(rt, domain, msgid, result)) return result;
    if (LookUp(rt, defaultDomain, msgid, result)) return result;
    for (const QString& extra : rt.extraDomains)
        if (extra != domain && LookUp(rt, extra, msgid, result)) return result;
    return msgid;
}

}  // namespace

namespace translate {

bool TranslationOff(const QString& language) {
    return language.isEmpty() || language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
}

}  // namespace translate

QString _(const char* msgid) {
    return Translate(QString::fromLatin1(translate::kDefaultDomain), QString::fromUtf8(msgid));
}
QString _(const QString& msgid) {
    return Translate(QString::fromLatin1(translate::kDefaultDomain), msgid);
}

QString NGetText(const char* singular, const char* plural, qint64 n) {
    // The sign does not matter for the form: -1 counts as 1 and takes the singular.
    const quint64 count = n < 0 ? quint64(-n) : quint64(n);
    {
        std::lock_guard guard(g_lock);
        TRuntime& rt = Runtime();
        const TMoFile* mo =
            translate::TranslationOff(rt.language) ? nullptr : Catalogue(rt, QString::fromLatin1(translate::kDefaultDomain));
        const QStringList forms = mo ? mo->Forms(QString::fromUtf8(singular)) : QStringList();
        if (!forms.isEmpty()) {
            // The catalogue's own rule; a header without one counts as the Germanic one.
            const QString header = mo->Header();
            // "nplurals=" does not match, as an s stands before its equals sign. With "plural=(n
            // != 1)" a count of 5 gives form 1, the second text.
            const qsizetype at = header.indexOf(QLatin1String("plural="));
            const std::optional<quint64> form =
                at < 0 ? std::optional<quint64>(count != 1)
                       : TPluralExpression(QStringView(header).sliced(at + 7)).Eval(count);
            // A rule without a result, a form number beyond the list or an empty form falls
            // through to the English texts below.
            if (form && *form < quint64(forms.size()) && !forms[qsizetype(*form)].isEmpty())
                return forms[qsizetype(*form)];
        }
    }
    return QString::fromUtf8(count == 1 ? singular : plural);
}

namespace translate {

QString DGetText(const char* domain, const char* msgid) {
    return Translate(QString::fromUtf8(domain), QString::fromUtf8(msgid));
}
QString DGetText(const QString& domain, const QString& msgid) {
    return Translate(domain, msgid);
}

void UseLanguage(const QString& language) {
    std::lock_guard guard(g_lock);
    TRuntime& rt = Runtime();
    // Choosing the same language again keeps the catalogues already loaded.
    if (rt.language == language) return;
    rt.language = language;
    rt.catalogues.clear();
}

QString CurrentLanguage() {
    std::lock_guard guard(g_lock);
    return Runtime().language;
}

void AddDomain(const QString& domain) {
    std::lock_guard guard(g_lock);
    TRuntime& rt = Runtime();
    // The default domain is refused because Translate searches it anyway.
    if (domain.isEmpty() || domain == QLatin1String(kDefaultDomain) || rt.extraDomains.contains(domain))
        return;
    rt.extraDomains << domain;
}

QStringList ExtraDomains() {
    std::lock_guard guard(g_lock);
    return Runtime().extraDomains;
}

QStringList CatalogueFolders() {
    std::lock_guard guard(g_lock);
    const TRuntime& rt = Runtime();
    return rt.folders.isEmpty() ? StandardFolders() : rt.folders;
}

void SetCatalogueFolders(const QStringList& folders) {
    std::lock_guard guard(g_lock);
    TRuntime& rt = Runtime();
    rt.folders = folders;
    // Remembered misses must go too, or a catalogue in the new folders would never be found.
    rt.catalogues.clear();
}

QString CatalogueFile(const QString& domain) {
    std::lock_guard guard(g_lock);
    return FindCatalogue(Runtime(), domain);
}

}  // namespace translate

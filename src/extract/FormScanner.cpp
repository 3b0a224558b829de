// The form scanner: string property values of text and binary form files (.dfm, .xfm, .lfm).
// It does not parse the form grammar; it follows the indentation of each line.
#include "extract/FormScanner.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/BinaryForm.h"
#include "extract/ExcludeRules.h"
#include "extract/xgettext.h"
#include "extract/xgettexttools.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

bool StreamReadln(QIODevice* stream, QString& line) {
    if (!stream) throw EExtractError(_("StreamReadln requires the stream to be not nil"), "AssertionFailed");
    QByteArray bytes = stream->readLine();
    const bool complete = bytes.endsWith('\n');
    if (complete) bytes.chop(1);
    bytes.replace("\r", "");
    line = AnsiBytesToString(bytes);
    return complete;
}

int CountLeadingBlanks(const QString& s) {
    int n = 0;
    while (n < s.size() && s[n] == u' ') ++n;
    return n;
}

QString JoinPropertyPath(const QStringList& names, const QString& property) {
    QString path;
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        if (!path.isEmpty()) path += u'.';
        path += name;
    }
    if (!path.isEmpty()) path += u'.';
    return path + property;
}

namespace {

// Cuts or extends Stack to Size items; an extension repeats the last item.
void FitStack(QStringList& stack, qsizetype size) {
    if (stack.size() > size) stack.resize(size);
    while (stack.size() < size) stack << stack.constLast();
}

// The ASCII letters, digits and "_" at the start of S.
QString LeadingIdentifier(const QString& s) {
    qsizetype n = 0;
    while (n < s.size() && IsIdentChar(s[n])) ++n;
    return s.left(n);
}

}  // namespace

void TXGetText::ScanFormFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EExtractError(SafeFormat(_("Cannot open file \"%s\": %s"), {name, file.errorString()}),
                            "FileError");
    char first = 0;
    if (!file.peek(&first, 1)) return;  // an empty file
    QBuffer converted;
    QIODevice* stream = &file;
    if (IsBinaryForm(file.peek(4))) {
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EExtractError(SafeFormat(_("Cannot read file \"%s\": %s"), {name, file.errorString()}),
                                "FileError");
        converted.setData(BinaryFormToText(data, name));
        converted.open(QIODevice::ReadOnly);
        stream = &converted;
    }

    // A form is no unit: names and constants of the Pascal unit scanned before must not reach its values.
    ClearConstants();
    resourcestringmode = 0;

    QStringList classes{QString()};
    QStringList instances{QString()};
    QStringList names;
    int collectionDepth = 0;
    QString collectionName;
    QString propertyName;
    bool pending = false;
    QString pendingText;
    QString line;
    QString previousLine;
    linenr = 0;
    const QString reference = RelativeSourceName(name) + u':';

    bool classExcluded = false;
    bool instanceExcluded = false;
    qsizetype k = 0;
    const auto emitFormString = [&](const QString& value) {
        const QString ruleName = collectionDepth > 0 ? collectionName : propertyName;
        if (classExcluded || instanceExcluded || Excludes->ExcludeFormClassProperty(classes[k], ruleName))
            return;
        CollectString(defaultDomain, EscapeNulChars(value), JoinPropertyPath(names, propertyName),
                      reference + QString::number(linenr));
    };

    while (!FCanceled) {
        previousLine = line;
        if (!StreamReadln(stream, line)) break;
        LastLineRead = line;
        ++linenr;
        if (linenr > 10 && linenr % 100 == 0) ReportProgress(QString(), QString(), linenr);

        k = CountLeadingBlanks(line);
        line = TrimBlanks(line);
        if (line.isEmpty()) continue;

        const QString lower = AsciiLower(line);
        if (line.endsWith(QLatin1String("= <"))) ++collectionDepth;
        if (lower.endsWith(QLatin1String("end>"))) {
            if (collectionDepth == 1) collectionName.clear();
            --collectionDepth;
        }

        FitStack(classes, k + 1);
        FitStack(instances, k + 1);

        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0 &&
            (lower.contains(QLatin1String("object ")) || lower.contains(QLatin1String("inherited ")) ||
             lower.contains(QLatin1String("inline ")))) {
            classes[k] = LeadingIdentifier(TrimBlanks(line.mid(colon + 1)));
            const qsizetype blank = line.indexOf(u' ');
            instances[k] = blank >= 0 && blank < colon ? line.mid(blank + 1, colon - blank - 1) : QString();
        }

        classExcluded = Excludes->ExcludeFormClass(classes[k]);
        for (qsizetype i = k; i >= 0 && !classExcluded; --i)
            classExcluded = Excludes->FormClassHasWildcard(classes[i]);
        instanceExcluded = false;
        if (!classExcluded)
            for (qsizetype i = k; i >= 0 && !instanceExcluded; --i)
                instanceExcluded = Excludes->ExcludeFormInstance(name, instances[i]);

        if (pending && k < names.size()) {
            pending = false;
            emitFormString(pendingText);
            names.removeLast();
        }
        if (names.size() > k) names.resize(k);
        if (names.size() < k) {
            pending = true;
            pendingText.clear();
            const qsizetype blank = previousLine.indexOf(u' ');
            const QString rest = blank < 0 ? previousLine : previousLine.mid(blank + 1);
            const qsizetype restColon = rest.indexOf(u':');
            names << (restColon < 0 ? QString() : rest.left(restColon));
            while (names.size() < k) names << QString();
        }

        const qsizetype e = line.indexOf(QLatin1String(" ="));
        const qsizetype quote = line.indexOf(u'\'');
        const qsizetype hash = line.indexOf(u'#');
        const qsizetype q = quote < 0 ? hash : hash < 0 ? quote : std::min(quote, hash);
        if (e >= 0 && (q < 0 || e < q)) {
            propertyName = TrimBlanks(line.left(e));
            if (collectionDepth == 1 && collectionName.isEmpty()) collectionName = propertyName;
            pending = false;
        }
        if (q < 0) continue;

        line = line.mid(q);
        const QString value = ScanStringTerms(line);
        if (pending) {
            pendingText += value;
            if (TrimBlanks(line) != QLatin1String("+")) {
                emitFormString(pendingText);
                pendingText.clear();
            }
        } else {
            emitFormString(value);
        }
    }
}

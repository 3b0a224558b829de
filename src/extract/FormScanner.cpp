// SPDX-License-Identifier: MIT
#include "extract/FormScanner.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/BinaryForm.h"
#include "extract/ExcludeRules.h"
#include "extract/PascalScanner.h"
#include "extract/XGetTextTools.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <algorithm>

// Collects the string values of form files by following the indentation of their lines.
// ScanFormFile resets the scan state and feeds ScanLine, either from StreamReadln or, for a binary
// form, from the text lines that BinaryFormToLines makes. ScanLine keeps stacks of classes,
// instances and object names indexed by indentation, settles the exclusion flags and joins values
// spread over several lines. EmitFormString then applies the rules and passes the value with its
// dotted path to the sink. The order within ScanLine matters, because each emit reads the state
// set up before it.
bool StreamReadln(QIODevice* stream, QString& line, QString (*decode)(const QByteArray&)) {
    if (!stream) throw EExtractError(_("StreamReadln requires the stream to be not nil"), "AssertionFailed");
    QByteArray bytes = stream->readLine();
    // readLine keeps the LF, so its absence shows that the stream ended; the reading loop in
    // ScanFormFile stops at that point.
    const bool complete = bytes.endsWith('\n');
    if (complete) bytes.chop(1);
    bytes.removeIf([](char c) { return c == '\r'; });
    line = decode ? decode(bytes) : AnsiBytesToString(bytes);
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
        // Indentation levels that no object opened hold empty names. Skipping them avoids doubled
        // dots: "Form1", "", "Label1" with "Caption" give "Form1.Label1.Caption".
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
    // The stack must not be empty, since an extension copies its last item. ScanFormFile starts
    // each stack with one item and ScanLine asks for at least k + 1, so that holds.
    if (stack.size() > size) stack.resize(size);
    while (stack.size() < size) stack << stack.constLast();
}

// The ASCII letters, digits and "_" at the start of S.
QString LeadingIdentifier(const QString& s) {
    // Ends the class name at the first other character: "TLabel [2]" gives "TLabel".
    qsizetype n = 0;
    while (n < s.size() && IsIdentChar(s[n])) ++n;
    return s.left(n);
}

}  // namespace

TFormScanner::TFormScanner(TScanSink& sink, const TXExcludes& excludes, const QString& defaultDomain)
    : sink_(sink), excludes_(excludes), defaultDomain_(defaultDomain) {}

void TFormScanner::ScanFormFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EExtractError(SafeFormat(_("Cannot open file \"%s\": %s"), {name, file.errorString()}),
                            "FileError");
    char first = 0;
    if (!file.peek(&first, 1)) return;  // an empty file
    // Lazarus forms are UTF-8 by definition (bytes that are not UTF-8 come from forms older than that, in
    // the ANSI code page); the others carry no encoding and are read in the ANSI code page.
    const auto decode = FormDialectOf(name) == TFormDialect::Lazarus ? &platform::DecodeUtf8OrAnsi : nullptr;

    fileName_ = name;
    identifiers_ = FormDialectOf(name) == TFormDialect::Lazarus;
    objects_.clear();
    collections_.clear();
    inList_ = false;
    found_.clear();
    componentNames_.clear();
    classes = QStringList{QString()};
    instances = QStringList{QString()};
    names.clear();
    collectionDepth = 0;
    collectionName.clear();
    propertyName.clear();
    pending = false;
    pendingText.clear();
    previousLine.clear();
    linenr = 0;

    try {
        ScanLines(file, name, decode);
    } catch (...) {
        // What was found before the fault is kept, as when strings went to the sink at once.
        Flush();
        sink_.Location(linenr, lineText_);
        throw;
    }
    Flush();
}

void TFormScanner::ScanLines(QFile& file, const QString& name, QString (*decode)(const QByteArray&)) {
    if (IsBinaryForm(file.peek(4))) {
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EExtractError(SafeFormat(_("Cannot read file \"%s\": %s"), {name, file.errorString()}),
                                "FileError");
        file.close();
        // Its text form is scanned line by line as it is made; a line holds no line break but where a
        // name read from the stream has one, and there the text form would break as well.
        BinaryFormToLines(data, name, FormDialectOf(name), [&](const QByteArray& text) {
            if (sink_.Canceled()) return;
            qsizetype start = 0;
            for (qsizetype lf = text.indexOf('\n'); !sink_.Canceled(); lf = text.indexOf('\n', start)) {
                QByteArray bytes = text.mid(start, lf < 0 ? -1 : lf - start);
                bytes.removeIf([](char c) { return c == '\r'; });
                ScanLine(decode ? decode(bytes) : AnsiBytesToString(bytes));
                if (lf < 0) break;
                start = lf + 1;
            }
        });
        return;
    }
    QString line;
    while (!sink_.Canceled()) {
        if (!StreamReadln(&file, line, decode)) break;
        ScanLine(line);
    }
}

void TFormScanner::Flush() {
    for (TPlacedString& placed : found_) {
        sink_.Location(placed.line, placed.lineText);
        placed.found.namesComponent = componentNames_.contains(placed.found.msgid.toCaseFolded());
        sink_.Collect(placed.found);
    }
    found_.clear();
}

void TFormScanner::TrackNesting(const QString& line, const QString& lower, bool header) {
    // A line no deeper than an object is its "end" or a sibling's header.
    while (!objects_.empty() && objects_.back().indent >= k) objects_.pop_back();
    if (header) {
        objects_.push_back({k, instances[k], classes[k], lower.startsWith(QLatin1String("inline "))});
        componentNames_.insert(instances[k].toCaseFolded());
        return;
    }
    if (lower == QLatin1String("item") && !collections_.empty()) ++collections_.back().item;
    if (lower.endsWith(QLatin1String("end>")) && !collections_.empty()) collections_.pop_back();
    const qsizetype e = line.indexOf(QLatin1String(" ="));
    if (e < 0) return;
    const QString property = TrimBlanks(line.left(e));
    const QString value = TrimBlanks(line.mid(e + 2));
    if (value == QLatin1String("<")) collections_.push_back({property, -1});
    // A sub-component named in its owner's properties: "OKButton.Name = 'OKButton'".
    if (property.endsWith(QLatin1String(".Name"), Qt::CaseInsensitive)) {
        const QString owner = property.chopped(5);
        componentNames_.insert(owner.mid(owner.lastIndexOf(u'.') + 1).toCaseFolded());
    }
}

QString TFormScanner::Identifier() const {
    if (!identifiers_ || inList_ || objects_.empty()) return QString();
    // As the IDE names a property: the form's class, the component (below a frame, the frame's
    // components too), the collection items, the property.
    QString path = objects_.front().className;
    QString components;
    bool inFrame = false;
    for (size_t i = 1; i < objects_.size(); ++i) {
        if (!inFrame) components.clear();
        components += u'.' + objects_[i].name;
        if (objects_[i].frame) inFrame = true;
    }
    path += components;
    for (const TCollectionLevel& c : collections_)
        path += u'.' + c.name + u'[' + QString::number(std::max(c.item, 0)) + u']';
    return (path + u'.' + propertyName).toLower();
}

void TFormScanner::ScanLine(QString line) {
    sink_.Location(++linenr, line);
    lineText_ = line;
    if (linenr > 10 && linenr % 100 == 0) sink_.Progress(QString(), QString(), linenr);

    k = CountLeadingBlanks(line);
    line = TrimBlanks(line);
    // What is left of the line when it is done is the previous line of the next one.
    struct Keep {
        QString& line;
        QString& previous;
        ~Keep() { previous = line; }
    } keep{line, previousLine};
    if (line.isEmpty()) return;

    const QString lower = AsciiLower(line);
    if (line.endsWith(QLatin1String("= <"))) ++collectionDepth;
    if (lower.endsWith(QLatin1String("end>"))) {
        if (collectionDepth == 1) collectionName.clear();
        --collectionDepth;
    }

    FitStack(classes, k + 1);
    FitStack(instances, k + 1);

    const qsizetype colon = line.indexOf(u':');
    if (colon >= 0 && (lower.contains(QLatin1String("object ")) || lower.contains(QLatin1String("inherited ")) ||
                       lower.contains(QLatin1String("inline ")))) {
        classes[k] = LeadingIdentifier(TrimBlanks(line.mid(colon + 1)));
        const qsizetype blank = line.indexOf(u' ');
        instances[k] = blank >= 0 && blank < colon ? line.mid(blank + 1, colon - blank - 1) : QString();
    }
    // Only a line that starts with the keyword opens an object that names its properties.
    const bool header = colon >= 0 && (lower.startsWith(QLatin1String("object ")) ||
                                       lower.startsWith(QLatin1String("inherited ")) ||
                                       lower.startsWith(QLatin1String("inline ")));
    TrackNesting(line, lower, header);
    struct EndOfList {
        bool& inList;
        bool ends;
        ~EndOfList() {
            if (ends) inList = false;
        }
    } endOfList{inList_, inList_ && line.endsWith(u')')};

    // Deeper items repeat the one above them until an object header changes them: each name is asked once.
    classExcluded = excludes_.ExcludeFormClass(classes[k]);
    if (!excludes_.FormClasses().IsEmpty())
        for (qsizetype i = k; i >= 0 && !classExcluded; --i)
            if (i == 0 || classes[i] != classes[i - 1]) classExcluded = excludes_.FormClassHasWildcard(classes[i]);
    instanceExcluded = false;
    if (!classExcluded && !excludes_.FormInstances().isEmpty())
        for (qsizetype i = k; i >= 0 && !instanceExcluded; --i)
            if (i == 0 || instances[i] != instances[i - 1])
                instanceExcluded = excludes_.ExcludeFormInstance(fileName_, instances[i]);

    if (pending && k < names.size()) {
        pending = false;
        EmitFormString(pendingText);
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
        inList_ = TrimBlanks(line.mid(e + 2)).startsWith(u'(');
        if (collectionDepth == 1 && collectionName.isEmpty()) collectionName = propertyName;
        pending = false;
    }
    if (q < 0) return;

    TCodeRest rest(line.mid(q));
    const QString value = ScanStringTerms(rest, nullptr, false);
    line = rest.View().toString();
    if (pending) {
        pendingText += value;
        if (TrimBlanks(line) != QLatin1String("+")) {
            EmitFormString(pendingText);
            pendingText.clear();
        }
    } else {
        EmitFormString(value);
    }
}

void TFormScanner::EmitFormString(const QString& value) {
    const QString ruleName = collectionDepth > 0 ? collectionName : propertyName;
    if (classExcluded || instanceExcluded || excludes_.ExcludeFormClassProperty(classes[k], ruleName)) return;
    // The version of the designer that saved the form, never text.
    if (propertyName.compare(QLatin1String("LCLVersion"), Qt::CaseInsensitive) == 0) return;
    found_.push_back({linenr, lineText_,
                      {defaultDomain_, EscapeNulChars(value), JoinPropertyPath(names, propertyName), Identifier()}});
}

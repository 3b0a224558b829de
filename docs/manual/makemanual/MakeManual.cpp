// SPDX-License-Identifier: MIT
// wm_makemanual: turns the manual's Markdown chapters into one PDF with a title page, a table of
// contents with page numbers and numbered pages, using nothing but Qt's own text layout and PDF output.
//
//   wm_makemanual -o manual.pdf [--title TEXT] [--subtitle TEXT] CHAPTER.md...
//
// Images are given by paths relative to their chapter file. A chapter that cannot be read, or an image
// that is missing or unreadable, ends the run with the file (and line) named, so the build fails.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <stdexcept>

namespace {

// Layout units are pixels at 96 dots per inch; the PDF is written at the same resolution, so the
// layout's coordinates are the painter's and nothing is scaled between measuring and drawing.
constexpr int kResolution = 96;
const QString kSans = QStringLiteral("DejaVu Sans");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

struct TFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& text) {
    throw TFailure(text.toStdString());
}

struct THeading {
    int Level;
    QString Text;
    int Page;  // 1-based page of the whole PDF
};

// Reads the chapters, checks their images and gives them absolute paths, so that the joined text
// no longer depends on where each chapter lives.
QString ReadChapters(const QStringList& files, QHash<QString, QImage>& images) {
    static const QRegularExpression image(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)((?:\s+"[^"]*")?)\))"));
    QString joined;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) Fail(QStringLiteral("%1: cannot read: %2").arg(name, file.errorString()));
        const QByteArray bytes = file.readAll();
        QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) Fail(QStringLiteral("%1: not valid UTF-8").arg(name));
        const QDir base = QFileInfo(name).absoluteDir();
        QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString& line = lines[i];
            qsizetype from = 0;
            QRegularExpressionMatch m;
            while ((m = image.match(line, from)).hasMatch()) {
                const QString path = QDir::cleanPath(base.absoluteFilePath(m.captured(2)));
                const QString where = QStringLiteral("%1:%2").arg(name).arg(i + 1);
                if (!QFileInfo(path).isFile()) Fail(QStringLiteral("%1: image not found: %2").arg(where, m.captured(2)));
                if (!images.contains(path)) {
                    QImage loaded(path);
                    if (loaded.isNull()) Fail(QStringLiteral("%1: image cannot be read: %2").arg(where, m.captured(2)));
                    images.insert(path, loaded);
                }
                const QString replaced = QStringLiteral("![%1](%2%3)").arg(m.captured(1), path, m.captured(3));
                line.replace(m.capturedStart(), m.capturedLength(), replaced);
                from = m.capturedStart() + replaced.size();
            }
        }
        // Each chapter is its own block run, however its file ends.
        joined += lines.join(u'\n') + QStringLiteral("\n\n");
    }
    return joined;
}

QTextCharFormat FontFormat(const QString& family, qreal points, bool bold = false) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// Fonts, spacing, tables and images of the body in the manual's own style.
void StyleBody(QTextDocument& doc, const QHash<QString, QImage>& images, qreal width, qreal height) {
    QFont base(kSans);
    base.setPointSizeF(10);
    doc.setDefaultFont(base);
    static const qreal headingPoints[] = {0, 20, 14, 12, 11, 10, 10};
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();

    bool firstChapter = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat bf = block.blockFormat();
        const int level = bf.headingLevel();
        if (level > 0) {
            bf.setTopMargin(level == 1 ? 0 : 14);
            bf.setBottomMargin(level == 1 ? 16 : 6);
            // Every chapter starts on a page of its own.
            if (level == 1 && !firstChapter) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (level == 1) firstChapter = false;
            cursor.setBlockFormat(bf);
            // The size adjustment the Markdown reader gives headings outweighs any point size, even
            // at 0: it has to go from the format, not be merged over.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                QTextCharFormat cf = fragment.charFormat();
                cf.clearProperty(QTextFormat::FontSizeAdjustment);
                cf.merge(FontFormat(kSans, headingPoints[std::min(level, 6)], true));
                cf.setForeground(QColor(0x1f, 0x3a, 0x5f));
                QTextCursor part(&doc);
                part.setPosition(fragment.position());
                part.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                part.setCharFormat(cf);
            }
            continue;
        }
        const bool code = bf.hasProperty(QTextFormat::BlockCodeFence) || bf.nonBreakableLines();
        if (code) {
            // A long command line wraps instead of running off the page.
            bf.setNonBreakableLines(false);
            bf.setBackground(QColor(0xf2, 0xf2, 0xf2));
            bf.setLeftMargin(6);
            bf.setRightMargin(6);
            bf.setTopMargin(0);
            bf.setBottomMargin(0);
            const bool firstOfRun = !block.previous().isValid() ||
                                    !(block.previous().blockFormat().hasProperty(QTextFormat::BlockCodeFence));
            const bool lastOfRun = !block.next().isValid() ||
                                   !(block.next().blockFormat().hasProperty(QTextFormat::BlockCodeFence));
            if (firstOfRun) bf.setTopMargin(4);
            if (lastOfRun) bf.setBottomMargin(10);
            cursor.setBlockFormat(bf);
            cursor.select(QTextCursor::BlockUnderCursor);
            cursor.mergeCharFormat(FontFormat(kMono, 8.5));
            continue;
        }
        if (bf.bottomMargin() < 6) {
            bf.setBottomMargin(6);
            cursor.setBlockFormat(bf);
        }
        // Inline code, and images scaled into the text width.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat cf = fragment.charFormat();
            QTextCursor part(&doc);
            part.setPosition(fragment.position());
            part.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (cf.isImageFormat()) {
                QTextImageFormat imf = cf.toImageFormat();
                const QImage img = images.value(imf.name());
                if (img.isNull()) Fail(QStringLiteral("image without a source: %1").arg(imf.name()));
                qreal w = std::min<qreal>(img.width(), width);
                qreal h = w * img.height() / img.width();
                // A tall image must still fit a page with its caption.
                const qreal maxHeight = height * 0.75;
                if (h > maxHeight) {
                    w = w * maxHeight / h;
                    h = maxHeight;
                }
                imf.setWidth(w);
                imf.setHeight(h);
                part.setCharFormat(imf);
                doc.addResource(QTextDocument::ImageResource, QUrl(imf.name()), img);
                QTextBlockFormat centred = block.blockFormat();
                centred.setAlignment(Qt::AlignHCenter);
                centred.setTopMargin(6);
                centred.setBottomMargin(2);
                QTextCursor(block).setBlockFormat(centred);
            } else if (cf.fontFixedPitch() || cf.fontFamilies().toStringList().contains(fixedFamily)) {
                QTextCharFormat mono = FontFormat(kMono, 9);
                mono.setFontWeight(cf.fontWeight());
                part.mergeCharFormat(mono);
            }
        }
    }

    // Tables: thin rules, some air in the cells, the full width.
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat tf = table->format();
        tf.setBorder(0.5);
        tf.setBorderBrush(QColor(0x99, 0x99, 0x99));
        tf.setBorderCollapse(true);
        tf.setCellPadding(3);
        tf.setCellSpacing(0);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tf.setTopMargin(4);
        tf.setBottomMargin(10);
        tf.setHeaderRowCount(1);
        table->setFormat(tf);
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat head = cell.format();
            head.setBackground(QColor(0xe4, 0xe9, 0xf0));
            cell.setFormat(head);
        }
    }
}

// Lays Doc out on pages of Size and returns its page count.
int Paginate(QTextDocument& doc, const QSizeF& size) {
    doc.setDocumentMargin(0);
    doc.setUseDesignMetrics(true);
    doc.setPageSize(size);
    return doc.pageCount();
}

// The page of a block's first line: a line that does not fit is moved to the next page, while
// the block's own top may stay behind on the previous one.
int PageOf(QTextDocument& doc, const QTextBlock& block, qreal pageHeight) {
    qreal top = doc.documentLayout()->blockBoundingRect(block).top();
    if (block.layout() && block.layout()->lineCount() > 0)
        top = std::max(top, block.layout()->position().y() + block.layout()->lineAt(0).y());
    return int(top / pageHeight);
}

// A heading stays with the text it introduces, an image with its caption and the lines of a code
// block with each other (they are short in the manual): when the next block
// starts on a later page, the block moves there too, taking over a break this gave the next block.
// Each move can push a block before it, so the layout is checked again until nothing moves.
void KeepWithNext(QTextDocument& doc, qreal pageHeight) {
    const QString imageOnly(QChar::ObjectReplacementCharacter);
    QSet<int> moved;
    for (int round = 0; round < 500; ++round) {
        bool changed = false;
        for (QTextBlock block = doc.begin(); block.isValid() && !changed; block = block.next()) {
            const QTextBlock next = block.next();
            if (!next.isValid()) break;
            QTextBlockFormat bf = block.blockFormat();
            const bool code = bf.hasProperty(QTextFormat::BlockCodeFence) &&
                              next.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
            const bool keep = bf.headingLevel() > 0 || block.text() == imageOnly || code;
            if (!keep || bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            if (PageOf(doc, next, pageHeight) <= PageOf(doc, block, pageHeight)) continue;
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(bf);
            moved.insert(block.blockNumber());
            if (moved.remove(next.blockNumber())) {
                QTextBlockFormat nf = next.blockFormat();
                nf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                QTextCursor(next).setBlockFormat(nf);
            }
            changed = true;
        }
        if (!changed) return;
    }
}

QList<THeading> ReadHeadings(QTextDocument& doc, qreal pageHeight, int firstPage) {
    QList<THeading> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 2) continue;
        headings.append({level, block.text().trimmed(), firstPage + PageOf(doc, block, pageHeight)});
    }
    return headings;
}

void FillContents(QTextDocument& toc, const QList<THeading>& headings) {
    toc.clear();
    QFont base(kSans);
    base.setPointSizeF(10);
    toc.setDefaultFont(base);
    QTextCursor c(&toc);
    QTextBlockFormat title;
    title.setBottomMargin(16);
    QTextCharFormat titleFont = FontFormat(kSans, 20, true);
    titleFont.setForeground(QColor(0x1f, 0x3a, 0x5f));
    c.setBlockFormat(title);
    c.insertText(QStringLiteral("Contents"), titleFont);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                  QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = c.insertTable(int(headings.size()), 2, tf);
    for (int r = 0; r < headings.size(); ++r) {
        const THeading& h = headings[r];
        const bool chapter = h.Level == 1;
        QTextCharFormat font = FontFormat(kSans, chapter ? 11 : 10, chapter);
        QTextBlockFormat left;
        left.setLeftMargin(chapter ? 0 : 18);
        if (chapter && r > 0) left.setTopMargin(6);
        QTextCursor cell = table->cellAt(r, 0).firstCursorPosition();
        cell.setBlockFormat(left);
        cell.insertText(h.Text, font);
        QTextBlockFormat right = left;
        right.setLeftMargin(0);
        right.setAlignment(Qt::AlignRight);
        cell = table->cellAt(r, 1).firstCursorPosition();
        cell.setBlockFormat(right);
        cell.insertText(QString::number(h.Page), font);
    }
}

class TPdfPages {
public:
    TPdfPages(QIODevice* device, const QString& title) : writer_(device) {
        writer_.setResolution(kResolution);
        writer_.setTitle(title);
        writer_.setCreator(QStringLiteral("wm_makemanual"));
        writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(22, 20, 22, 22), QPageLayout::Millimeter));
        if (!painter_.begin(&writer_)) Fail(QStringLiteral("the PDF cannot be started"));
        const QRect paint = writer_.pageLayout().paintRectPixels(kResolution);
        // QPdfWriter paints relative to the margins already.
        body_ = QSizeF(paint.width(), paint.height() - footer_);
    }

    QSizeF BodySize() const { return body_; }

    void TitlePage(const QString& title, const QString& subtitle) {
        QFont big(kSans);
        big.setPointSizeF(32);
        big.setBold(true);
        painter_.setFont(big);
        painter_.setPen(QColor(0x1f, 0x3a, 0x5f));
        const QRectF area(0, body_.height() * 0.3, body_.width(), 80);
        painter_.drawText(area, Qt::AlignHCenter | Qt::AlignTop, title);
        QFont small(kSans);
        small.setPointSizeF(14);
        painter_.setFont(small);
        painter_.setPen(Qt::black);
        painter_.drawText(area.translated(0, 80), Qt::AlignHCenter | Qt::AlignTop, subtitle);
        painter_.drawLine(QPointF(body_.width() * 0.2, area.top() - 16),
                          QPointF(body_.width() * 0.8, area.top() - 16));
        ++page_;
    }

    void Document(QTextDocument& doc) {
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            NewPage();
            painter_.save();
            painter_.translate(0, -i * body_.height());
            doc.drawContents(&painter_, QRectF(QPointF(0, i * body_.height()), body_));
            painter_.restore();
            Footer();
        }
    }

    int PagesSoFar() const { return page_; }

    void Finish() {
        if (!painter_.end()) Fail(QStringLiteral("the PDF could not be finished"));
    }

private:
    void NewPage() {
        if (page_ > 0) writer_.newPage();
        ++page_;
    }

    void Footer() {
        QFont f(kSans);
        f.setPointSizeF(9);
        painter_.setFont(f);
        painter_.setPen(QColor(0x55, 0x55, 0x55));
        painter_.drawText(QRectF(0, body_.height(), body_.width(), footer_), Qt::AlignHCenter | Qt::AlignBottom,
                          QString::number(page_));
    }

    QPdfWriter writer_;
    QPainter painter_;
    QSizeF body_;
    qreal footer_ = 28;
    int page_ = 0;
};

int Run(const QStringList& args) {
    QString out, title = QStringLiteral("Wordmill"), subtitle = QStringLiteral("User manual");
    QStringList chapters;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) Fail(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("-o")) out = value();
        else if (a == QLatin1String("--title")) title = value();
        else if (a == QLatin1String("--subtitle")) subtitle = value();
        else chapters << a;
    }
    if (out.isEmpty() || chapters.isEmpty())
        Fail(QStringLiteral("usage: wm_makemanual -o OUT.pdf [--title T] [--subtitle S] CHAPTER.md..."));

    QHash<QString, QImage> images;
    QTextDocument body;
    body.setMarkdown(ReadChapters(chapters, images));

    // Written beside the target and renamed, so a failed run never leaves half a manual.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly)) Fail(QStringLiteral("%1: cannot be written: %2").arg(out, file.errorString()));
    TPdfPages pdf(&file, title + u' ' + subtitle);
    const QSizeF page = pdf.BodySize();
    StyleBody(body, images, page.width(), page.height());
    Paginate(body, page);
    KeepWithNext(body, page.height());

    // The body's pages follow the title page and the contents, whose length depends on the numbers
    // it shows: lay the contents out until its page count stands still.
    QTextDocument toc;
    int tocPages = 1;
    QList<THeading> headings;
    for (int round = 0; round < 5; ++round) {
        headings = ReadHeadings(body, page.height(), 1 + tocPages + 1);
        FillContents(toc, headings);
        const int pages = Paginate(toc, page);
        if (pages == tocPages) break;
        tocPages = pages;
    }
    pdf.TitlePage(title, subtitle);
    pdf.Document(toc);
    if (pdf.PagesSoFar() != 1 + tocPages) Fail(QStringLiteral("the contents did not settle on a page count"));
    pdf.Document(body);
    pdf.Finish();
    if (!file.commit()) Fail(QStringLiteral("%1: cannot be written: %2").arg(out, file.errorString()));
    std::printf("%s: %d pages, %d headings, %d images\n", qPrintable(out), pdf.PagesSoFar(),
                int(headings.size()), int(images.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    try {
        return Run(app.arguments().mid(1));
    } catch (const TFailure& e) {
        std::fprintf(stderr, "wm_makemanual: %s\n", e.what());
        return 1;
    }
}

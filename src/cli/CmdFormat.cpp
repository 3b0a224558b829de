// SPDX-License-Identifier: MIT
// wordmill-cli format: read a PO file and write it back in the suite's layout, or with --keep-layout
// as it was read.
#include "cli/Commands.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "po/PoText.h"
#include "workbench/MergeCommand.h"

#include <QFileInfo>

namespace cli {

int RunFormat(const QStringList& args) {
    ArgReader reader(args);
    const bool sort = reader.Flag(QStringLiteral("--sort"));
    const bool force = reader.Flag(QStringLiteral("--force"));
    // Every entry as it was read: a check that reading and writing change nothing.
    const bool keepLayout = reader.Flag(QStringLiteral("--keep-layout"));
    QString out;
    if (!reader.Value(QStringLiteral("-o"), out)) reader.Value(QStringLiteral("--output"), out);
    const QStringList files = reader.Positional();
    if (files.size() != 1) throw UsageError{_("Exactly one input file is needed.")};
    const QString in = files.first();
    if (out.isEmpty()) out = in;

    if (!RequireInputFile(in)) return ecFailed;
    // Taken before reading: a file another program writes meanwhile is not replaced.
    const platform::FileStamp read = platform::StampOf(in);
    TReplaceOptions replace;
    replace.RefuseReadOnly = true;
    const QFileInfo inInfo(in), outInfo(out);
    if (inInfo.absoluteFilePath() == outInfo.absoluteFilePath() ||
        (outInfo.exists() && outInfo.canonicalFilePath() == inInfo.canonicalFilePath()))
        replace.Expected = read;
    // In the file's order and the suite's layout, entry by entry: a large file never stands in memory
    // as a catalogue. What only the whole catalogue can decide goes the long way below.
    TPoLoadError refused;
    TPoStreamed streamed = TPoStreamed::NeedsCatalogue;
    if (!sort && !keepLayout) streamed = PoFormatStreamed(in, out, force, replace, refused);
    if (streamed == TPoStreamed::Written) return ecOk;
    TPoEntryList& list = CatalogueUntilExit();
    // --force reads bytes that are not valid in the file's charset as U+FFFD and writes them so.
    // What msgcat refuses is not written either: an obsolete entry beside its live twin too.
    if (streamed == TPoStreamed::Refused || list.LoadFromFile(in, force, keepLayout, true) != 0) {
        Err(PoLoadErrorText(in, streamed == TPoStreamed::Refused ? refused : list.LoadError()));
        TPoEntryList lenient;
        if (!force && lenient.LoadFromFile(in, true, false) == 0 && lenient.InvalidBytes()) {
            if (po_detail::TCharset(lenient.Format().Charset).IsUtf8())
                Err(SafeFormat(_("File \"%s\" holds bytes that are not valid UTF-8; writing it would replace them. "
                                 "Use --force to write it anyway."),
                               {in}));
            else
                Err(SafeFormat(_("File \"%s\" holds bytes that are not valid in its charset %s; writing it would "
                                 "replace them. Use --force to write it anyway, as UTF-8."),
                               {in, lenient.Format().Charset}));
        }
        return ecFailed;
    }
    // Only UTF-8 holds U+FFFD: a file of another charset that needed one is written in UTF-8.
    if (list.InvalidBytes() && !po_detail::TCharset(list.Format().Charset).IsUtf8()) {
        TPoFileFormat format = list.Format();
        Err(SafeFormat(_("File \"%s\" is written as UTF-8: its charset %s cannot hold the replaced bytes"),
                       {out, format.Charset}));
        format.Charset = QStringLiteral("UTF-8");
        list.SetFormat(format);
        if (TPoEntry* header = list.FindEntry(QString())) header->MsgStr = HeaderWithCharset(header->MsgStr, format.Charset);
    }
    // The catalogue writes beside the target and renames, in the charset and with the line ends it
    // was read with: a new file gets the mode the umask gives, an existing one keeps its own; one
    // without any write bit is not replaced.
    list.SaveToFile(out, !sort, replace);
    return ecOk;
}

}  // namespace cli

/*
 * Turns a run's notices and the layout of the data text into one-line German messages, with the
 * line and word a click can select. MessageFor chooses the wording by the notice's kind and hands
 * the two row faults to PlaceOfRowFault, which searches the text again for the line at fault.
 * LineLayoutHint and LineOfDataRow need no notice, just the text and the number of coders. Nothing
 * is kept between calls, so the text passed in must be the one the run read. Lines count from 0 in
 * the fields and from 1 in the wording.
 */
#include "run_messages.h"


namespace ratemark {
namespace {

// A word of the data text: where it starts and on which line (from 0).
struct Word {
    // Start and length are offsets into the text given to Words and mean nothing for a text edited
    // since.
    qsizetype start = 0;
    qsizetype length = 0;
    int line = 0;
};

// Blanks, tabs, line ends, vertical tabs and form feeds part the words, as the reader takes them.
bool IsWhiteSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

QList<Word> Words(const QString& text) {
    QList<Word> words;
    int line = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (IsWhiteSpace(text.at(i))) {
            if (text.at(i) == u'\n') ++line;
            ++i;
            continue;
        }
        Word word{i, 0, line};
        while (i < text.size() && !IsWhiteSpace(text.at(i))) ++i;
        word.length = i - word.start;
        words.append(word);
    }
    return words;
}

// toInt must take the whole word and the value must fit an int, so "-3" is a code, while "1,2",
// "x1" and 3000000000 are not.
bool IsCode(QStringView word) {
    bool ok = false;
    (void)word.toInt(&ok);
    return ok;
}

// Cuts the word after 40 characters, so that a long run of text without blanks does not swamp the
// one-line message.
QString Quoted(const QString& word) {
    QString shown = word.size() > 40 ? word.left(40) + QStringLiteral("...") : word;
    return QStringLiteral("„%1“").arg(shown);
}

// What the user reads about a code that is no whole number.
QString NotACode(const QString& word) {
    QString text = QStringLiteral("%1 ist keine ganze Zahl – Codes sind ganze Zahlen wie 1 oder 12, ein fehlender Code ist 999")
                       .arg(Quoted(word));
    // A comma or semicolon inside a word suggests a table with separators: "1;2;3" has no blanks
    // and so arrives here as a single word.
    if (word.contains(u',') || word.contains(u';')) {
        text += QStringLiteral("; ist die Datei eine Tabelle (CSV)? Dann „Datei > Importieren...“");
    }
    return text + u'.';
}

// Where a reader's notice is in the text, and what it says there, for a text of `coders` coders
// whose names end at word `firstCode`.
struct ReaderPlace {
    // Empty when the word could not be found in the row; the message then names the data row
    // alone.
    std::optional<int> line;
    QString word;
    QString text;
};

// Looks for the cause in three steps: first a line with the wrong number of codes, then the word
// the reader stopped at, and last a text that ends too soon. The order matters, because a line
// that is too short or too long shifts the later codes, and the word at the fault is then just a
// consequence.
ReaderPlace PlaceOfRowFault(const EngineNotice& notice, const QString& dataText, int coders) {
    const QList<Word> words = Words(dataText);
    // The names end at the first word that starts with a digit, whichever line it is on.
    qsizetype firstCode = 0;
    while (firstCode < words.size() && !dataText.at(words.at(firstCode).start).isDigit()) ++firstCode;
    const int row = notice.dataRow.value_or(1);
    // Rows are counted in words, not lines, and from 1: with 3 coders, names at words 0 to 2 and
    // row 4, the row starts at word 3 + 3 * 3 = 12. That can lie beyond the last word, hence the
    // size checks below.
    const qsizetype rowStart = firstCode + qsizetype(row - 1) * coders;

    // A line of the data with more or fewer codes than coders, before the fault: the reader
    // pays no heed to line ends, so this is where the columns slipped.
    const int faultLine = rowStart < words.size() ? words.at(rowStart).line : (words.isEmpty() ? 0 : words.constLast().line);
    const int namesLine = firstCode > 0 ? words.at(firstCode - 1).line : -1;
    int lineOfWord = -1;
    int count = 0;
    // Runs one step past the last word so that the last line is closed and checked too. At the
    // first word the count is still 0, so no line is judged there.
    for (qsizetype i = firstCode; i <= words.size(); ++i) {
        const bool lineEnds = i == words.size() || words.at(i).line != lineOfWord;
        if (lineEnds && lineOfWord > namesLine && count != coders && count > 0) {
            bool allCodes = true;
            // The line's words are the `count` words before i. A line with a word that is no code,
            // such as a note, is not reported as a wrong count.
            for (qsizetype j = i - count; j < i; ++j) allCodes = allCodes && IsCode(QStringView(dataText).mid(words.at(j).start, words.at(j).length));
            // A line after the fault cannot have caused it, so it is passed over.
            if (allCodes && lineOfWord <= faultLine) {
                return {lineOfWord, QString(),
                        QStringLiteral("Zeile %1 hat %2 %3, erwartet %4 (einer je Codierer).")
                            .arg(lineOfWord + 1)
                            .arg(count)
                            .arg(count == 1 ? QStringLiteral("Code") : QStringLiteral("Codes"))
                            .arg(coders)};
            }
        }
        if (i == words.size()) break;
        if (lineEnds) {
            lineOfWord = words.at(i).line;
            count = 0;
        }
        ++count;
    }

    // The word the reader stopped at, within the row.
    if (!notice.word.isEmpty()) {
        // Stays within this row, as the same word may also stand elsewhere in the text. It asks
        // for containment rather than equality, so a notice that gives just a part of a word, such
        // as ",2" of "1,2", still finds its line.
        for (qsizetype i = rowStart; i < std::min(words.size(), rowStart + coders); ++i) {
            const Word& word = words.at(i);
            if (QStringView(dataText).mid(word.start, word.length).contains(notice.word)) {
                return {word.line, notice.word,
                        QStringLiteral("Zeile %1 (Datenzeile %2): %3").arg(word.line + 1).arg(row).arg(NotACode(notice.word))};
            }
        }
        return {std::nullopt, notice.word, QStringLiteral("Datenzeile %1: %2").arg(row).arg(NotACode(notice.word))};
    }
    // Never below 0, even when the row would start beyond the text. With the names "A B C" alone,
    // row 1 starts at word 3 of 3, and the message says 0 codes were found where 3 were expected.
    const qsizetype found = std::max<qsizetype>(0, words.size() - rowStart);
    return {faultLine, QString(),
            QStringLiteral("Datenzeile %1 hat %2 %3, erwartet %4 (einer je Codierer): der Text endet mitten in der Zeile.")
                .arg(row)
                .arg(found)
                .arg(found == 1 ? QStringLiteral("Code") : QStringLiteral("Codes"))
                .arg(coders)};
}

// Empty without a pair, so callers can put it in front unconditionally. value() gives an empty
// name for an index outside the list instead of failing.
QString PairLabel(const std::optional<PairIdentity>& pair, const QStringList& names) {
    if (!pair) return {};
    return QStringLiteral("Paar %1/%2: ").arg(names.value(pair->columnCoder), names.value(pair->rowCoder));
}

}  // namespace

// Finds the row by counting codes from the first word that starts with a digit, so it also holds
// where line ends do not match the rows. Unlike a notice's dataRow, `row` counts from 0: with 3
// coders, row 2 starts 6 words after the first code.
std::optional<int> LineOfDataRow(const QString& dataText, int coders, int row) {
    if (coders < 1 || row < 0) return std::nullopt;
    const QList<Word> words = Words(dataText);
    qsizetype firstCode = 0;
    while (firstCode < words.size() && !dataText.at(words.at(firstCode).start).isDigit()) ++firstCode;
    const qsizetype rowStart = firstCode + qsizetype(row) * coders;
    if (rowStart >= words.size()) return std::nullopt;
    return words.at(rowStart).line;
}

// Goes through the text line by line, skipping blank lines, and stops at the first line whose
// count differs. It does not depend on the run having failed.
std::optional<RunMessage> LineLayoutHint(const QString& dataText, int coders) {
    if (coders < 1) return std::nullopt;
    const QList<Word> words = Words(dataText);
    qsizetype next = 0;
    bool namesSeen = false;
    while (next < words.size()) {
        // The words of one line.
        const int index = words.at(next).line;
        qsizetype end = next;
        bool allCodes = true;
        for (; end < words.size() && words.at(end).line == index; ++end) {
            allCodes = allCodes && IsCode(QStringView(dataText).mid(words.at(end).start, words.at(end).length));
        }
        const qsizetype count = end - next;
        next = end;
        // The first line with words is taken as the names, whatever it holds, and is not counted.
        if (!namesSeen) {
            namesSeen = true;
            continue;
        }
        // Must come before the count check: otherwise the first line of a report below the data
        // would be reported as a faulty data line.
        if (!allCodes) return std::nullopt;  // the data end here (a report, a note)
        if (count == coders) continue;
        RunMessage hint;
        hint.severity = RunMessage::Severity::Hint;
        hint.textLine = static_cast<int>(index);
        hint.line = QStringLiteral("Zeile %1 hat %2 %3, erwartet %4 (einer je Codierer): die Codes danach rücken in die "
                                   "Spalte eines anderen Codierers.")
                        .arg(index + 1)
                        .arg(count)
                        .arg(count == 1 ? QStringLiteral("Code") : QStringLiteral("Codes"))
                        .arg(coders);
        hint.detail = hint.line;
        return hint;
    }
    return std::nullopt;
}

RunMessage NoteMessage(const QString& line) {
    RunMessage message;
    message.severity = RunMessage::Severity::Note;
    message.line = line;
    message.detail = line;
    return message;
}

// Severity, detail and pair come straight from the notice; the switch adds the wording and, where
// it can be told, the place. A kind without a case here would leave the line empty in the list.
RunMessage MessageFor(const EngineNotice& notice, const QString& dataText, const QStringList& coderNames) {
    RunMessage message;
    message.detail = notice.text;
    message.pair = notice.pair;
    message.severity = notice.IsHint() ? RunMessage::Severity::Hint : RunMessage::Severity::Failure;
    // A notice without a kind has just its own text to show, cut to its first line because the
    // list has one line per message.
    if (!notice.kind) {
        message.line = notice.text.section(u'\n', 0, 0);
        return message;
    }
    const auto coders = static_cast<int>(coderNames.size());
    const QString pair = PairLabel(notice.pair, coderNames);
    const auto at = [&](const ReaderPlace& place) {
        message.textLine = place.line;
        message.word = place.word;
        message.line = place.text;
    };
    switch (*notice.kind) {
    case RunEventKind::kNoCoderNames:
        message.textLine = 0;
        message.line = dataText.trimmed().isEmpty()
                           ? QStringLiteral("Der Text ist leer: erwartet werden in der ersten Zeile die Namen der "
                                            "Codierer (z. B. „A B C“), darunter je Einheit eine Zeile Codes.")
                           : QStringLiteral("Keine Codierernamen: die erste Zeile beginnt mit einer Zahl; erwartet "
                                            "werden zuerst die Namen der Codierer (z. B. „A B C“).");
        break;
    case RunEventKind::kTooManyCoders:
        message.textLine = 0;
        message.word = notice.word;
        message.line = QStringLiteral("Mehr als 50 Codierer (der 51. heißt %1): der Bericht fasst höchstens 50.")
                           .arg(Quoted(notice.word));
        break;
    case RunEventKind::kNameTooLong:
        message.textLine = 0;
        message.word = notice.word;
        // The length is that of the full name even where Quoted shortens it: a name of 45
        // characters appears as 40 and "..." but is reported with 45.
        message.line = QStringLiteral("Der Codierername %1 hat %2 Zeichen, erlaubt sind höchstens 9.")
                           .arg(Quoted(notice.word))
                           .arg(notice.word.size());
        break;
    case RunEventKind::kFirstRowFault:
    case RunEventKind::kNotRectangular:
        // At least 1 coder, since with 0 each row would start at the same word and the search for
        // the faulty word would cover no words.
        at(PlaceOfRowFault(notice, dataText, std::max(coders, 1)));
        break;
    case RunEventKind::kTooManyRows:
        message.line = QStringLiteral("Mehr als 999 Datenzeilen: der Bericht fasst höchstens 999 Einheiten.");
        break;
    case RunEventKind::kCodeOutOfRange:
        message.word = notice.word;
        message.line = QStringLiteral("Datenzeile %1: %2 ist zu groß für einen Code; Codes sind ganze Zahlen von "
                                      "-2147483648 bis 2147483647.")
                           .arg(notice.dataRow.value_or(0))
                           .arg(Quoted(notice.word));
        break;
    case RunEventKind::kDataEndsEarly: {
        const QList<Word> words = Words(dataText);
        for (const Word& word : words) {
            if (QStringView(dataText).mid(word.start, word.length) == notice.word && word.line > 0) {
                message.textLine = word.line;
                break;
            }
        }
        message.word = notice.word;
        message.line = QStringLiteral("%1Die Daten enden vor Datenzeile %2 bei %3, das keine ganze Zahl ist; was "
                                      "danach steht, wird nicht gelesen.")
                           .arg(message.textLine ? QStringLiteral("Zeile %1: ").arg(*message.textLine + 1) : QString())
                           .arg(notice.dataRow.value_or(0))
                           .arg(Quoted(notice.word));
        break;
    }
    case RunEventKind::kReadFailed:
    case RunEventKind::kNoVariables:
    case RunEventKind::kKappaFailed:
    case RunEventKind::kCrossTablesFailed:
        // These four kinds share their wording; the number of coders decides which explanation
        // applies.
        message.line = coders < 2 ? QStringLiteral("Kein Paar: es braucht mindestens zwei Codierer.")
                                  : QStringLiteral("Kein Paar hat eine Kreuztabelle: der Bericht hat keine Kennzahlen.");
        break;
    case RunEventKind::kReportNotWritten:
        // Here the notice's word completes the sentence and is no word of the data, so it is not
        // passed on as one to select.
        message.line = QStringLiteral("Der Bericht RATEMARK_OUT.txt kann nicht geschrieben werden: %1").arg(notice.word);
        break;
    case RunEventKind::kNoCommonCategories:
        // The label is joined on rather than filled in with arg, so a "%" in a coder's name stays
        // as it is.
        message.line = pair + QStringLiteral("keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht.");
        break;
    case RunEventKind::kCategoryCountsDiffer:
        message.line = pair + QStringLiteral("die beiden Codierer benutzen verschieden viele Kategorien.");
        break;
    case RunEventKind::kOffDiagonalCategories:
        message.line = pair + QStringLiteral("Kategorien, die nur einer der beiden benutzt, stehen in der Hauptdiagonalen.");
        break;
    case RunEventKind::kTooManyCategories:
        message.line = pair + QStringLiteral("mehr Kategorien, als der Bericht fasst; der Bericht endet hier.");
        break;
    case RunEventKind::kKappaNotPositive:
        message.line = pair + QStringLiteral("Übereinstimmung nicht größer als zufällig erwartet (kappa ≤ 0 über die "
                                             "gemeinsamen Kategorien); der Bericht endet hier.");
        break;
    }
    return message;
}

}  // namespace ratemark

#include "coder_name_shortening.h"

#include <algorithm>

#include <QHash>
#include <QList>
#include <QSet>

namespace ratemark {
namespace {

// Code points: what the data text's reader counts as characters.
using Characters = QList<uint>;

bool IsDigit(uint c) { return c >= U'0' && c <= U'9'; }

// Any white space, not only the reader's ASCII blanks: a no-break space would look like two
// names in the editor.
bool IsSpace(uint c) { return QChar::isSpace(static_cast<char32_t>(c)); }

QString Text(const Characters& characters) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

QString Quoted(const QString& name) { return QStringLiteral("„%1“").arg(name); }

// The name made fit, before it is told apart from the others.
Characters Cut(const QString& name, int maxLength) {
    Characters characters = name.toUcs4();
    for (uint& c : characters) {
        if (IsSpace(c)) c = U'_';
    }
    if (characters.isEmpty() || IsDigit(characters.front())) characters.prepend(U'C');
    if (characters.size() <= maxLength) return characters;

    // "Beobachter12" and "Beobachter13" stay apart: the number at the end is kept.
    qsizetype digits = 0;
    while (digits < characters.size() && IsDigit(characters.at(characters.size() - 1 - digits))) ++digits;
    if (digits == 0 || digits >= maxLength) return characters.first(maxLength);
    return characters.first(maxLength - digits) + characters.last(digits);
}

Characters Numbered(const Characters& base, int number, int maxLength) {
    const QString digits = QString::number(number);
    return base.first(std::min<qsizetype>(base.size(), maxLength - digits.size())) + digits.toUcs4();
}

}  // namespace

QString CoderNameFault(const QString& name, int maxLength) {
    const Characters characters = name.toUcs4();
    if (characters.isEmpty()) return QStringLiteral("Ein Codierername ist leer.");
    if (characters.size() > maxLength) {
        return QStringLiteral("%1 hat %2 Zeichen; erlaubt sind höchstens %3.")
            .arg(Quoted(name)).arg(characters.size()).arg(maxLength);
    }
    if (IsDigit(characters.front())) return QStringLiteral("%1 beginnt mit einer Ziffer.").arg(Quoted(name));
    if (std::any_of(characters.begin(), characters.end(), IsSpace)) {
        return QStringLiteral("%1 enthält Leerraum.").arg(Quoted(name));
    }
    return {};
}

QString CoderNamesFault(const QStringList& names, int maxLength) {
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString fault = CoderNameFault(name, maxLength);
        if (!fault.isEmpty()) return fault;
        if (seen.contains(name)) return QStringLiteral("%1 kommt zweimal vor.").arg(Quoted(name));
        seen.insert(name);
    }
    return {};
}

QStringList ShortenedCoderNames(const QStringList& names, int maxLength) {
    QStringList shortened(names.size());
    QSet<QString> taken;
    QList<qsizetype> changing;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (CoderNameFault(names.at(i), maxLength).isEmpty() && !taken.contains(names.at(i))) {
            shortened[i] = names.at(i);
            taken.insert(names.at(i));
        } else {
            changing.append(i);
        }
    }

    QHash<qsizetype, Characters> cuts;
    QHash<QString, int> cutCount;
    for (const qsizetype i : std::as_const(changing)) {
        cuts.insert(i, Cut(names.at(i), maxLength));
        ++cutCount[Text(cuts.value(i))];
    }
    // A cut of its own keeps its name; the others are numbered among what is left.
    QList<qsizetype> alike;
    for (const qsizetype i : std::as_const(changing)) {
        const QString cut = Text(cuts.value(i));
        if (cutCount.value(cut) == 1 && !taken.contains(cut)) {
            shortened[i] = cut;
            taken.insert(cut);
        } else {
            alike.append(i);
        }
    }
    // Each cut goes on from the number its last name got: every lower number is taken, and
    // taken names stay taken, so thousands of alike names cost one try each, not one per name
    // before them.
    QHash<QString, int> nextNumber;
    for (const qsizetype i : std::as_const(alike)) {
        const Characters& cut = cuts[i];
        int& number = nextNumber[Text(cut)];
        for (++number;; ++number) {
            const QString candidate = Text(Numbered(cut, number, maxLength));
            if (taken.contains(candidate)) continue;
            shortened[i] = candidate;
            taken.insert(candidate);
            break;
        }
    }
    return shortened;
}

}  // namespace ratemark

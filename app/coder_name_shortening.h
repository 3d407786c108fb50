#pragma once
// Coder names as the data text takes them: a name is a word of at most nine characters that
// does not begin with a digit, and each coder has a name of its own. Tables from R, Python or a
// spreadsheet often have longer names; an import proposes short ones for the user to see.
#include <QString>
#include <QStringList>

namespace ratemark {

// The classic report's longest coder name, in characters (not bytes, not UTF-16 units).
inline constexpr int kDataTextNameLength = 9;

// Why `name` cannot stand in a data text, in German; empty when it can.
QString CoderNameFault(const QString& name, int maxLength = kDataTextNameLength);

// The first reason why `names` cannot head a data text (a faulty or a repeated name); empty
// when they can.
QString CoderNamesFault(const QStringList& names, int maxLength = kDataTextNameLength);

// One name for each of `names`, all different and each fit for a data text. A name that is fit
// already and not taken by an earlier one stays; white space becomes "_", a leading digit gets
// a "C" before it, and a long name is cut, keeping a number at its end ("Beobachter12" ->
// "Beobach12"). Names that would come out alike are numbered ("Intervie1", "Intervie2").
QStringList ShortenedCoderNames(const QStringList& names, int maxLength = kDataTextNameLength);

}  // namespace ratemark

#pragma once
// Where the classic report holds a pair's block, for the overview's click on a pair.
#include <QString>
#include <QStringList>

namespace ratemark {

// The heading line of a pair's block in the classic report, first < second.
struct PairHeading {
    QString text;        // "=== Paar A (Spalten), B (Zeilen) ==="
    int occurrence = 0;  // how many earlier pairs have the same heading (coders of the same name)
};
PairHeading ClassicPairHeading(const QStringList& coders, int first, int second);

}  // namespace ratemark

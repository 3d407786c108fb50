#include "classic_overview.h"

#include <QList>
#include <QPair>

namespace ratemark {
namespace {

// The pairs in the order of the engine's loop: (0,1), (0,2), ..., (1,2), ...
QList<QPair<int, int>> PairOrder(int coders) {
    QList<QPair<int, int>> order;
    for (int a = 0; a + 1 < coders; ++a) {
        for (int b = a + 1; b < coders; ++b) order.append({a, b});
    }
    return order;
}

}  // namespace

PairHeading ClassicPairHeading(const QStringList& coders, int first, int second) {
    const auto heading = [&coders](int a, int b) {
        return QStringLiteral("=== Paar %1 (Spalten), %2 (Zeilen) ===").arg(coders.at(a), coders.at(b));
    };
    PairHeading result{heading(first, second), 0};
    for (const auto& [a, b] : PairOrder(static_cast<int>(coders.size()))) {
        if (a == first && b == second) break;
        if (coders.at(a) == coders.at(first) && coders.at(b) == coders.at(second)) ++result.occurrence;
    }
    return result;
}

}  // namespace ratemark

/*
 * Sizes the pair matrix, keeps its two halves equal and averages its rows; SetCoders must come
 * before SetPair, which writes into the cells it makes.
 */
#include "overview_figures.h"

namespace ratemark {

void OverviewFigures::SetCoders(const QStringList& names) {
    coders = names;
    pairs = QList<PairFigures>(qsizetype(names.size()) * names.size());
    coderMeans = QList<std::optional<double>>(names.size());
}

void OverviewFigures::SetPair(int a, int b, const PairFigures& figures) {
    pairs[a * CoderCount() + b] = figures;
    pairs[b * CoderCount() + a] = figures;
}

void OverviewFigures::ComputeCoderMeans() {
    const int n = CoderCount();
    coderMeans = QList<std::optional<double>>(n);
    for (int a = 0; a < n; ++a) {
        double sum = 0;
        int count = 0;
        for (int b = 0; b < n; ++b) {
            // An undefined kappa enters neither sum nor count: 0.4, empty and 0.8 average to 0.6,
            // and with none defined the mean stays empty.
            if (b == a || !Pair(a, b).kappa) continue;
            sum += *Pair(a, b).kappa;
            ++count;
        }
        if (count > 0) coderMeans[a] = sum / count;
    }
}

}  // namespace ratemark

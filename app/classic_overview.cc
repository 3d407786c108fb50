#include "classic_overview.h"

#include <cmath>

#include <QStringTokenizer>

namespace ratemark {
namespace {

const QString kCohenSummaryLabel = QStringLiteral("kappa (Cohen) über alle Paare (Hubert)");
const QString kScottSummaryLabel = QStringLiteral("kappa (Scott) über alle Paare (Hubert)");

// A value as the report prints it ("0.619048", "75%", "nan"), a percentage as a proportion.
// Empty with `reason` set where the report holds no finite number.
std::optional<double> ParseFigure(QStringView text, QString* reason) {
    text = text.trimmed();
    const bool percent = text.endsWith(u'%');
    if (percent) text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        if (reason != nullptr) *reason = QStringLiteral("im Bericht „%1“").arg(text);
        return std::nullopt;
    }
    return percent ? value / 100 : value;
}

// The text after "<label> = " when `line` is that line, trimmed of its leading blanks.
std::optional<QStringView> ValueAfter(QStringView line, QStringView label) {
    line = line.trimmed();
    if (!line.startsWith(label)) return std::nullopt;
    line = line.mid(label.size()).trimmed();
    if (!line.startsWith(u'=')) return std::nullopt;
    return line.mid(1);
}

// The pairs in the order of the engine's loop: (0,1), (0,2), ..., (1,2), ...
QList<QPair<int, int>> PairOrder(int coders) {
    QList<QPair<int, int>> order;
    for (int a = 0; a + 1 < coders; ++a) {
        for (int b = a + 1; b < coders; ++b) order.append({a, b});
    }
    return order;
}

class ReportReader {
public:
    OverviewFigures Read(const QString& report) {
        for (QStringView line : QStringTokenizer(report, u'\n')) ReadLine(line);
        FinishPair();
        Finish();
        return figures_;
    }

private:
    enum class Part { Header, Pairs, Summary };

    void ReadLine(QStringView line) {
        if (line.startsWith(u"Codierer: ") && part_ == Part::Header) {
            names_.append(line.mid(10).toString());
        } else if (line.startsWith(u"Anzahl Datenzeilen: ")) {
            dataRead_ = true;
            figures_.SetCoders(names_);
            order_ = PairOrder(figures_.CoderCount());
            for (const auto& [a, b] : order_) {
                figures_.SetPair(a, b, {std::nullopt, QStringLiteral("nicht berechnet: der Lauf endete vorher"), {}});
            }
        } else if (line.startsWith(u"=== Paar ") && line.endsWith(u" ===")) {
            FinishPair();
            part_ = Part::Pairs;
            ++pairIndex_;
            inPair_ = pairIndex_ < order_.size();
            pair_ = {};
            sawTable_ = sawNoCommon_ = sawCohenAgreement_ = sawKappa_ = false;
            pendingTotal_.reset();
        } else if (line.startsWith(u"=== Alle ")) {
            FinishPair();
            part_ = Part::Summary;
        } else if (part_ == Part::Pairs && inPair_) {
            ReadPairLine(line);
        } else if (part_ == Part::Summary) {
            ReadSummaryLine(line);
        }
    }

    void ReadPairLine(QStringView line) {
        static constexpr QStringView kTotal = u"Gesamtzahl paarweise Beobachtungen:";
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u"Kodierungen:")) {
            sawTable_ = true;
        } else if (trimmed.startsWith(u"Keine gemeinsamen Kategorien nach Cohen")) {
            sawNoCommon_ = true;
        } else if (trimmed.startsWith(kTotal)) {
            pendingTotal_ = ParseFigure(trimmed.mid(kTotal.size()), nullptr);
        } else if (const auto p0 = ValueAfter(line, u"Übereinstimmung (p0(Cohen)")) {
            sawCohenAgreement_ = true;
            AddDetail(QStringLiteral("Beobachtungen (Cohen)"), pendingTotal_);
            AddDetail(QStringLiteral("p0 (Cohen)"), ParseFigure(*p0, nullptr));
        } else if (const auto pe = ValueAfter(line, u"Erwartete Übereinstimmung (pe(Cohen))")) {
            AddDetail(QStringLiteral("pe (Cohen)"), ParseFigure(*pe, nullptr));
        } else if (const auto kappa = ValueAfter(line, u"kappa (Cohen)")) {
            sawKappa_ = true;
            pair_.kappa = ParseFigure(*kappa, &pair_.reason);
        } else if (const auto p0S = ValueAfter(line, u"Übereinstimmung (p0(Scott))")) {
            AddDetail(QStringLiteral("Beobachtungen (Scott)"), pendingTotal_);
            AddDetail(QStringLiteral("p0 (Scott)"), ParseFigure(*p0S, nullptr));
        } else if (const auto peS = ValueAfter(line, u"Erwartete Übereinstimmung (pe(Scott))")) {
            AddDetail(QStringLiteral("pe (Scott)"), ParseFigure(*peS, nullptr));
        } else if (const auto pi = ValueAfter(line, u"kappa (Scott)")) {
            AddDetail(QStringLiteral("kappa (Scott)"), ParseFigure(*pi, nullptr));
        }
    }

    void ReadSummaryLine(QStringView line) {
        if (const auto kappa = ValueAfter(line, u"kappa (Cohen) über alle Paare")) {
            cohen_ = {kCohenSummaryLabel, ParseFigure(*kappa, &cohen_.reason), {}, {}, cohen_.reason};
            if (cohen_.estimate) cohen_.reason.clear();
        } else if (const auto pi = ValueAfter(line, u"kappa (Scott) über alle Paare")) {
            scott_ = {kScottSummaryLabel, ParseFigure(*pi, &scott_.reason), {}, {}, scott_.reason};
            if (scott_.estimate) scott_.reason.clear();
        }
    }

    void AddDetail(const QString& label, std::optional<double> value) { pair_.details.append({label, value}); }

    void FinishPair() {
        if (!inPair_) return;
        if (!sawKappa_) {
            // A pair with a cross table but without its kappa ended the run there.
            const bool runEnded = sawTable_ && !sawNoCommon_;
            pair_.reason = !sawTable_           ? QStringLiteral("keine Kreuztabelle")
                           : sawNoCommon_       ? QStringLiteral("keine gemeinsamen Kategorien nach Cohen")
                           : sawCohenAgreement_ ? QStringLiteral("kappa (Cohen) ≤ 0, der Lauf endete hier")
                                                : QStringLiteral("zu viele Kategorien, der Lauf endete hier");
            runEndedAtPair_ = runEndedAtPair_ || runEnded;
        } else if (pair_.kappa) {
            pair_.reason.clear();
        }
        const auto& [a, b] = order_.at(pairIndex_);
        figures_.SetPair(a, b, pair_);
        inPair_ = false;
    }

    void Finish() {
        if (part_ != Part::Summary) {
            const QString reason = !dataRead_      ? QStringLiteral("die Daten konnten nicht gelesen werden")
                                   : runEndedAtPair_ ? QStringLiteral("der Lauf endete bei einem Paar")
                                                  : QStringLiteral("weniger als zwei Paare berechnet");
            cohen_ = {kCohenSummaryLabel, std::nullopt, {}, {}, reason};
            scott_ = {kScottSummaryLabel, std::nullopt, {}, {}, reason};
        }
        figures_.study = {cohen_, scott_};
        figures_.ComputeCoderMeans();
    }

    OverviewFigures figures_;
    QStringList names_;
    QList<QPair<int, int>> order_;
    Part part_ = Part::Header;
    bool dataRead_ = false;
    qsizetype pairIndex_ = -1;
    bool inPair_ = false;
    PairFigures pair_;
    std::optional<double> pendingTotal_;
    bool sawTable_ = false;
    bool sawNoCommon_ = false;
    bool sawCohenAgreement_ = false;
    bool sawKappa_ = false;
    bool runEndedAtPair_ = false;
    StudyFigure cohen_{kCohenSummaryLabel, std::nullopt, {}, {}, QStringLiteral("nicht im Bericht")};
    StudyFigure scott_{kScottSummaryLabel, std::nullopt, {}, {}, QStringLiteral("nicht im Bericht")};
};

}  // namespace

OverviewFigures OverviewFromClassicReport(const QString& report) { return ReportReader().Read(report); }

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

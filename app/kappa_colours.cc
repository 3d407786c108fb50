/*
 * Turns a kappa into a cell colour by linear interpolation between fixed stops, and picks black or
 * white text for a given background. KappaColour clamps first, then takes the first segment whose
 * upper stop reaches the value.
 */
#include "kappa_colours.h"

#include <algorithm>
#include <array>

namespace ratemark {
namespace {

struct Stop {
    double kappa;
    int red, green, blue;
};

// A red-blue scale that stays readable for colour-blind readers and in grey print.
constexpr std::array<Stop, 5> kStops = {{
    {-1.0, 103, 0, 31},
    {-0.5, 214, 96, 77},
    {0.0, 247, 247, 247},
    {0.5, 146, 197, 222},
    {1.0, 5, 48, 97},
}};

// The added 0.5 makes the cast round to the nearest integer for channels, which are not negative.
// Kappa 0.25 gives t = 0.5 between 247 and 146: 196.5 + 0.5, so red is 197.
int Mix(int from, int to, double t) { return static_cast<int>(from + (to - from) * t + 0.5); }

}  // namespace

QColor KappaColour(double kappa) {
    const double k = std::clamp(kappa, kScaleLow, kScaleHigh);
    for (size_t i = 1; i < kStops.size(); ++i) {
        const Stop& low = kStops[i - 1];
        const Stop& high = kStops[i];
        if (k <= high.kappa) {
            const double t = (k - low.kappa) / (high.kappa - low.kappa);
            return QColor(Mix(low.red, high.red, t), Mix(low.green, high.green, t), Mix(low.blue, high.blue, t));
        }
    }
    return QColor(kStops.back().red, kStops.back().green, kStops.back().blue);
}

QColor TextColourOn(const QColor& background) {
    // Relative luminance as the eye weighs the channels.
    const double luminance = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return luminance < 0.45 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor UndefinedColour() { return QColor(200, 200, 200); }

QColor DiagonalColour() { return QColor(90, 90, 90); }

}  // namespace ratemark

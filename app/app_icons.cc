/*
 * Supplies the pictures of the tool bar and the program. ToolBarIcon() pairs a ToolIcon with one
 * of the Draw functions and, except for Disagreement, with a theme name. Drawn() runs that
 * function once per pixel size on a scaled painter, so one set of coordinates serves every size. A
 * Draw function starts with the outline pen set and may change the painter freely, as each size
 * gets a new one. ApplicationIcon() instead loads finished PNG files from the program's resources.
 */
#include "app_icons.h"

#include <functional>
#include <initializer_list>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ratemark {
namespace {

// Colours can be static objects; a QPixmap could not, as it needs a running QGuiApplication.
const QColor kOutline(0x30, 0x30, 0x30);
const QColor kPaper(Qt::white);

// Draws on a grid of 16 x 16 units, the size of the classic tool bar pictures.
QIcon Drawn(const std::function<void(QPainter&)>& draw, std::initializer_list<int> sizes = {16, 32}) {
    QIcon icon;
    for (const int pixels : sizes) {
        QPixmap pixmap(pixels, pixels);
        // A new pixmap has undefined content, so it is cleared before anything is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 32 pixels the factor is 2: a point at 8 lands on 16, and the 0.8 wide pen draws 1.6
        // pixels wide.
        painter.scale(pixels / 16.0, pixels / 16.0);
        painter.setPen(QPen(kOutline, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Uses the caller's pen for the border and leaves the white brush set, so a caller that goes on
// with another colour has to set it again.
void Page(QPainter& painter, const QRectF& rect) {
    painter.setBrush(kPaper);
    painter.drawRect(rect);
}

void DrawNew(QPainter& painter) {
    painter.setBrush(kPaper);
    // The corner is cut off between (10, 1) and (13, 4); the polyline below adds the fold with its
    // bend at (10, 4).
    painter.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
    painter.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
}

void DrawOpen(QPainter& painter) {
    painter.setBrush(QColor(0xD9, 0xA4, 0x1E));
    // The back comes first, since later shapes cover earlier ones; the front shares its lower
    // corners (1, 13) and (13, 13) and leans to the right.
    painter.drawPolygon(QPolygonF({{1, 3}, {5, 3}, {6.5, 4.5}, {13, 4.5}, {13, 13}, {1, 13}}));
    painter.setBrush(QColor(0xF5, 0xCE, 0x5B));
    painter.drawPolygon(QPolygonF({{3.5, 7}, {15.5, 7}, {13, 13}, {1, 13}}));
}

void DrawSave(QPainter& painter) {
    painter.setBrush(QColor(0x2F, 0x5F, 0xA8));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
    Page(painter, QRectF(4, 1.5, 8, 5.5));
    painter.setBrush(QColor(0xC8, 0xC8, 0xC8));
    painter.drawRect(QRectF(5, 9.5, 6, 5));
}

void DrawCut(QPainter& painter) {
    // Without a brush the two rings stay open. Blades and rings mirror each other about x = 8, and
    // the blades cross near (8, 6.9).
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kOutline, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 10), QPointF(11.5, 1.5));
    painter.drawLine(QPointF(10, 10), QPointF(4.5, 1.5));
    painter.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1.2));
    painter.drawEllipse(QPointF(4.8, 12.3), 2.2, 2.2);
    painter.drawEllipse(QPointF(11.2, 12.3), 2.2, 2.2);
}

void DrawCopy(QPainter& painter) {
    Page(painter, QRectF(1.5, 1.5, 8, 10));
    // Drawn second to hide the corner of the first page; the text lines belong to this one only.
    Page(painter, QRectF(6.5, 5.5, 8, 10));
    for (const double y : {8.0, 10.0, 12.0}) painter.drawLine(QPointF(8.5, y), QPointF(12.5, y));
}

void DrawPaste(QPainter& painter) {
    painter.setBrush(QColor(0xA8, 0x74, 0x3C));
    painter.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
    painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
    painter.drawRect(QRectF(4.5, 1, 4, 3));
    // Follows board and clip so that it lies on top of the board, whose right edge at 11.5 it
    // overlaps.
    Page(painter, QRectF(6.5, 6, 8, 9.5));
    for (const double y : {9.0, 11.0, 13.0}) painter.drawLine(QPointF(8.5, y), QPointF(12.5, y));
}

void DrawPrint(QPainter& painter) {
    Page(painter, QRectF(4, 1, 8, 6));
    painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
    painter.drawRoundedRect(QRectF(1, 6, 14, 6.5), 1, 1);
    // The lower sheet is drawn after the grey body, so it seems to come out of it; the upper one
    // was drawn before and disappears behind it.
    Page(painter, QRectF(4, 10, 8, 5));
    painter.setBrush(QColor(0x3C, 0xB0, 0x3C));
    painter.drawEllipse(QPointF(13, 8), 0.7, 0.7);
}

void DrawAbout(QPainter& painter) {
    painter.setBrush(QColor(0x2F, 0x6F, 0xC8));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    QPainterPath hook;
    hook.moveTo(5.6, 5.8);
    hook.cubicTo(5.6, 3.0, 10.6, 3.0, 10.4, 5.9);
    hook.cubicTo(10.3, 7.6, 8.0, 7.8, 8.0, 9.8);
    // drawPath() would fill the open hook as if its ends were joined.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    // With the 1.8 wide round pen a single point becomes a dot, so changing the cap or width
    // changes the dot too.
    painter.drawPoint(QPointF(8.0, 12.3));
}

// Two coders' columns of codes meeting in a check mark: the reliability is computed.
void DrawCompute(QPainter& painter) {
    painter.setBrush(QColor(0x2F, 0x5F, 0xA8));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is white and 2 units wide, so the mark stays visible on the blue square at 16
    // pixels.
    painter.drawPolyline(QPolygonF({{4.5, 8.5}, {7, 11}, {11.5, 4.5}}));
}

// A table whose cells flow into a page: a table becomes a data text.
void DrawImport(QPainter& painter) {
    painter.setBrush(QColor(0xDF, 0xF0, 0xD8));
    painter.drawRect(QRectF(0.5, 2.5, 7, 8));
    // The lines at 5.2 and 7.9 split the height of 8 into three rows of about 2.7 each.
    painter.drawLine(QPointF(0.5, 5.2), QPointF(7.5, 5.2));
    painter.drawLine(QPointF(0.5, 7.9), QPointF(7.5, 7.9));
    painter.drawLine(QPointF(4, 2.5), QPointF(4, 10.5));
    Page(painter, QRectF(9.5, 4.5, 6, 11));
    // Set only after table and page, which keep the dark outline; just the arrow is green.
    painter.setPen(QPen(QColor(0x2E, 0x8B, 0x3A), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(5, 13), QPointF(11.5, 13));
    painter.drawPolyline(QPolygonF({{9.5, 11}, {11.5, 13}, {9.5, 15}}));
}

// A page with an arrow leaving it: figures and pictures for elsewhere.
void DrawExport(QPainter& painter) {
    Page(painter, QRectF(1.5, 1.5, 9, 13));
    for (const double y : {5.0, 7.5, 10.0}) painter.drawLine(QPointF(3.5, y), QPointF(8.5, y));
    // Changed after the text lines, so that only the arrow is blue; its tip at (14.5, 11.5) ends
    // both the shaft and the head.
    painter.setPen(QPen(QColor(0x2F, 0x5F, 0xA8), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(7.5, 11.5), QPointF(14.5, 11.5));
    painter.drawPolyline(QPolygonF({{12, 9}, {14.5, 11.5}, {12, 14}}));
}

// Three sliders: the settings of the figures.
void DrawSettings(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (const double y : {3.5, 8.0, 12.5}) painter.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    // The knobs get a thinner outline than the tracks. Their y values must match those of the
    // tracks, 3.5, 8 and 12.5, to sit on them.
    painter.setPen(QPen(kOutline, 0.8));
    painter.setBrush(QColor(0xE0, 0x8A, 0x1E));
    for (const QPointF& knob : {QPointF(5, 3.5), QPointF(11, 8), QPointF(7, 12.5)}) painter.drawEllipse(knob, 2, 2);
}

// A category grid, blue on its diagonal, one cell off it orange: where the coders disagree.
void DrawDisagreement(QPainter& painter) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool agree = row == column;
            // True for the bottom left cell alone; the other five cells off the diagonal stay
            // white.
            const bool confused = row == 2 && column == 0;
            painter.setBrush(agree ? QColor(0x2F, 0x5F, 0xA8) : confused ? QColor(0xE0, 0x6A, 0x1E) : kPaper);
            // Cells of 4 at a step of 4.5 leave gaps of 0.5. Column 2 runs from 1.5 + 9 = 10.5 to
            // 14.5, so the margin is 1.5 on both sides.
            painter.drawRect(QRectF(1.5 + column * 4.5, 1.5 + row * 4.5, 4, 4));
        }
    }
}

}  // namespace

QIcon ToolBarIcon(ToolIcon icon) {
    switch (icon) {
    // The fallback is an ordinary argument, so it is drawn on each call, even where the theme has
    // the icon and it goes unused.
    case ToolIcon::New: return QIcon::fromTheme(QStringLiteral("document-new"), Drawn(DrawNew));
    case ToolIcon::Open: return QIcon::fromTheme(QStringLiteral("document-open"), Drawn(DrawOpen));
    case ToolIcon::Save: return QIcon::fromTheme(QStringLiteral("document-save"), Drawn(DrawSave));
    case ToolIcon::Cut: return QIcon::fromTheme(QStringLiteral("edit-cut"), Drawn(DrawCut));
    case ToolIcon::Copy: return QIcon::fromTheme(QStringLiteral("edit-copy"), Drawn(DrawCopy));
    case ToolIcon::Paste: return QIcon::fromTheme(QStringLiteral("edit-paste"), Drawn(DrawPaste));
    case ToolIcon::Print: return QIcon::fromTheme(QStringLiteral("document-print"), Drawn(DrawPrint));
    case ToolIcon::Compute: return QIcon::fromTheme(QStringLiteral("system-run"), Drawn(DrawCompute));
    case ToolIcon::Import: return QIcon::fromTheme(QStringLiteral("document-import"), Drawn(DrawImport));
    case ToolIcon::Export: return QIcon::fromTheme(QStringLiteral("document-export"), Drawn(DrawExport));
    case ToolIcon::Settings: return QIcon::fromTheme(QStringLiteral("preferences-system"), Drawn(DrawSettings));
    case ToolIcon::Help: return QIcon::fromTheme(QStringLiteral("help-contents"), Drawn(DrawAbout));
    // Drawn without asking the theme, so it looks the same on every desktop.
    case ToolIcon::Disagreement: return Drawn(DrawDisagreement);
    }
    // Reached only for a value outside the enumeration; the result is a null icon.
    return {};
}

// The same pictures as the installed icon, built into the program, so that the window and the
// About box show it also when the program runs from its build folder.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Each file is registered with its size, so QIcon can pick a fitting one, such as the 24
        // pixel file for a request of 24, instead of scaling another.
        icon.addFile(QStringLiteral(":/icons/de.ratemark.Ratemark-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace ratemark

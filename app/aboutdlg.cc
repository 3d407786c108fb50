/*
 * Builds the modal About box: a grid with the program icon, two lines of text and an OK button
 * that closes it. Its size is fixed at the end of the constructor, computed from the font so that
 * it grows with larger type.
 */
#include "aboutdlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

#include "app_icons.h"
#include "ratemark_version.h"

namespace {

// The box is 235 x 55 dialog units: a quarter of the average character width across, an
// eighth of the line height down.
QSize DialogUnits(const QFontMetrics& metrics, int across, int down) {
    // Multiplies before dividing, so the integer division loses less than one pixel: with an
    // average width of 7, 235 units give 1645 / 4 = 411.
    return {across * metrics.averageCharWidth() / 4, down * metrics.height() / 8};
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Copyright und Version"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ratemark::ApplicationIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Ratemark, Version " RATEMARK_VERSION), this);
    auto* copyright = new QLabel(QStringLiteral("Copyright © 2026 die Ratemark-Entwickler"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(copyright, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->setColumnStretch(1, 1);

    // Comes last, since sizeHint() needs the filled layout; in each direction the larger of the
    // two sizes wins.
    setFixedSize(DialogUnits(fontMetrics(), 235, 55).expandedTo(sizeHint()));
}

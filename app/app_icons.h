#pragma once
// The icons of the tool bar and of the program.
#include <QIcon>

namespace ratemark {

enum class ToolIcon { New, Open, Import, Save, Cut, Copy, Paste, Print, Compute, Settings, Export, Help, Disagreement };

// The desktop theme's icon where the theme has one, otherwise a drawn one, so that every
// button shows a picture even on a desktop without an icon theme.
QIcon ToolBarIcon(ToolIcon icon);

// The icon installed with the program, or a drawn one where it is not installed.
QIcon ApplicationIcon();

}  // namespace ratemark

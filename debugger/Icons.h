#pragma once

// The debugger's pictures, drawn in code: the tree's five 16 by 16 images,
// the toolbar's buttons and the program icon.

#include <QIcon>

namespace debugger {

enum class TreeImage { kAgent = 0, kFamily = 1, kGenus = 2, kSpecies = 3, kSpare = 4 };

QIcon TreeIcon(TreeImage image);
QIcon PausePlayIcon();
QIcon StepIcon();
QIcon DriveIcon(bool followed);
QIcon ProgramIcon();

}  // namespace debugger

#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

// The work window's pictures, drawn in code.
namespace torvane::ui::work::artwork {

// The sizes in pixels the program's icon names to the desktop; it is drawn
// at any other size asked for too. The icon files installed with the program
// come in these sizes.
inline constexpr int ProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The sizes a window's icon names: what title bars, task lists and switchers
// draw (a switcher's 48 or 64 pixels at most). Each is drawn as the window
// first shows, and the X server is handed them all, so larger ones, which
// cost most, are left out; a desktop that shows the icon larger takes the
// installed icon files, found through the desktop entry.
inline constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64};

// The program's icon, also shown in the notification area: three rising bars
// on a blue tile, drawn at the size it is shown in.
QIcon ProgramIcon();

// The same icon as the windows' icon, naming only WindowIconSizes; drawn at
// any size asked for all the same.
QIcon WindowIcon();

// Paints the program's icon into the square of side x side logical pixels at
// the painter's origin (the painter antialiases). ProgramIcon() and the icon
// files installed with the program are all painted by it.
void DrawProgramIcon(QPainter& painter, qreal side);

// `Image1`: a search box, ranked results, a rising trend and a magnifier,
// 137 x 113 pixels.
QPixmap WorkPicture();

// `SeoBottom` 0, beside the version label: an information mark, 16 x 16.
QPixmap VersionBadge();

// `SeoBottom` 1, beside the site link: a globe, 16 x 16.
QPixmap SiteBadge();

} // namespace torvane::ui::work::artwork

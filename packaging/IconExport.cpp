// torvane-icon-export OUTPUT_FOLDER: writes the program's icon, painted by the
// same code the program uses for its windows, as a hicolor icon theme tree:
// OUTPUT_FOLDER/hicolor/<N>x<N>/apps/torvane.png for the usual sizes, and
// OUTPUT_FOLDER/hicolor/scalable/apps/torvane.svg. Runs at build time.
#include "ui/work/Artwork.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

using torvane::ui::work::artwork::DrawProgramIcon;
using torvane::ui::work::artwork::ProgramIconSizes;

namespace {

constexpr int SvgSide = 256;

bool fail(const QString& what)
{
    std::fprintf(stderr, "torvane-icon-export: %s\n", qPrintable(what));
    return false;
}

QString iconPath(const QDir& out, const QString& sizeFolder, const QString& fileName)
{
    const QString folder = out.filePath(QStringLiteral("hicolor/%1/apps").arg(sizeFolder));
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

bool writePng(const QDir& out, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawProgramIcon(painter, side);
    }
    const QString path = iconPath(out, QStringLiteral("%1x%1").arg(side), QStringLiteral("torvane.png"));
    return image.save(path, "PNG") || fail(QStringLiteral("cannot write ") + path);
}

bool writeSvg(const QDir& out)
{
    const QString path = iconPath(out, QStringLiteral("scalable"), QStringLiteral("torvane.svg"));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(SvgSide, SvgSide));
    svg.setViewBox(QRect(0, 0, SvgSide, SvgSide));
    svg.setTitle(QStringLiteral("Torvane"));
    svg.setDescription(QStringLiteral("Three rising bars on a blue tile"));
    QPainter painter;
    if (!painter.begin(&svg))
        return fail(QStringLiteral("cannot write ") + path);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawProgramIcon(painter, SvgSide);
    return painter.end() || fail(QStringLiteral("cannot finish ") + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvane-icon-export OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const int side : ProgramIconSizes)
        ok = writePng(out, side) && ok;
    ok = writeSvg(out) && ok;
    return ok ? 0 : 1;
}

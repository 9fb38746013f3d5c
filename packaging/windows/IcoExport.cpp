// torvane-ico-export FILE: writes the program's icon, painted by the same
// code the program uses for its windows, as a Windows icon file (one PNG
// image per size, as Windows Vista and later read them). Runs at build time,
// under Wine in a cross build.
#include "ui/work/Artwork.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

using torvane::ui::work::artwork::DrawProgramIcon;

namespace {

// The sizes Windows asks for: the taskbar, the title bar, Explorer's views,
// at 100 % to 200 % scaling.
constexpr int IcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawProgramIcon(painter, side);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <typename T>
void append(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvane-ico-export FILE\n");
        return 2;
    }
    constexpr int count = int(std::size(IcoSizes));
    QByteArray header, images;
    append<quint16>(header, 0); // reserved
    append<quint16>(header, 1); // an icon
    append<quint16>(header, count);
    quint32 offset = 6 + 16 * count;
    for (const int side : IcoSizes) {
        const QByteArray image = png(side);
        if (image.isEmpty()) {
            std::fprintf(stderr, "torvane-ico-export: cannot draw the %d-pixel image\n", side);
            return 1;
        }
        header.append(char(side >= 256 ? 0 : side)); // 0 stands for 256
        header.append(char(side >= 256 ? 0 : side));
        header.append(char(0)); // no palette
        header.append(char(0));
        append<quint16>(header, 1); // colour planes
        append<quint16>(header, 32); // bits per pixel
        append<quint32>(header, quint32(image.size()));
        append<quint32>(header, offset);
        offset += quint32(image.size());
        images += image;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(header + images) != header.size() + images.size()) {
        std::fprintf(stderr, "torvane-ico-export: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// The icon files installed with the program are the icon the program draws:
// the PNGs at the program's own sizes are its window icon pixel for pixel,
// and the SVG, drawn by the same code, looks like the largest PNG.
#include "ui/work/Artwork.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QString IconDir = QStringLiteral(TORVANE_BINARY_DIR "/packaging/icons/hicolor/");

QImage png(int side)
{
    return QImage(IconDir + QStringLiteral("%1x%1/apps/torvane.png").arg(side))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The mean difference of two pictures of one size, over all channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

} // namespace

TEST(IconFiles, EverySizeIsThere)
{
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage image = png(side);
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_TRUE(image.hasAlphaChannel()) << side;
    }
}

TEST(IconFiles, EverySizeIsTheProgramIconAndTheProgramIconNamesThemAll)
{
    const QIcon icon = torvane::ui::work::artwork::ProgramIcon();
    QList<QSize> sizes;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        sizes.append(QSize(side, side));
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage drawn =
            icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, png(side)) << side;
    }
    // On a screen of twice the density, 256 logical pixels are 512 drawn ones.
    const QPixmap sharp = icon.pixmap(QSize(256, 256), 2.0);
    EXPECT_EQ(sharp.size(), QSize(512, 512));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
}

TEST(IconFiles, TheWindowIconIsTheSameIconNamingTheWindowListsSizes)
{
    // What a window hands the X server: every size it names is drawn as the
    // window first shows, so it names no size that window lists never draw.
    const QIcon icon = torvane::ui::work::artwork::WindowIcon();
    QList<QSize> sizes;
    for (const int side : {16, 24, 32, 48, 64})
        sizes.append(QSize(side, side));
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const int side : {16, 48, 256}) {
        const QImage drawn =
            icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, png(side)) << side;
    }
}

TEST(IconFiles, TheScalableIconLooksLikeTheLargestPng)
{
    QSvgRenderer svg(IconDir + QStringLiteral("scalable/apps/torvane.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage rendered(256, 256, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    const QImage largest = png(256);
    EXPECT_LT(meanDifference(rendered, largest), 1.0);

    // Not a blank picture either way: the tile covers most of it.
    QImage blank(256, 256, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_GT(meanDifference(largest, blank), 50.0);
}

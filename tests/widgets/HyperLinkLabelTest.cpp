// How a link looks: the link pane's in the link colour and underlined
// whether or not the pointer is over it, in the window's font; the windows'
// own in the button-text colour, blue only under the pointer, never
// underlined.
#include "widgets/HyperLinkLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

using torvane::widgets::HyperLinkLabel;

// The test's own colours, far apart: caption text black, links red, on white.
const QColor Text(0, 0, 0);
const QColor LinkColour(220, 0, 0);

struct Drawn {
    int linkPixels = 0; // in the link colour
    int textPixels = 0; // in the caption colour
    int longestRun = 0; // the longest row of link-coloured pixels
};

// Draws widget on white and counts its pixels by colour. The test's font is
// drawn without antialiasing, so every pixel is white or one of the colours.
Drawn Draw(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Drawn drawn;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            drawn.linkPixels += c == LinkColour;
            drawn.textPixels += c == Text;
            run = c == LinkColour ? run + 1 : 0;
            drawn.longestRun = std::max(drawn.longestRun, run);
        }
    }
    return drawn;
}

// The pointer comes over the link, or leaves it.
void movePointer(QWidget* link, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(link, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
    }
}

class HyperLinkLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Text);
        palette.setColor(QPalette::ButtonText, Text);
        palette.setColor(QPalette::Link, LinkColour);
        window.setPalette(palette);
        QFont font = window.font();
        font.setPointSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        window.setFont(font);
        window.resize(400, 100);
    }

    QWidget window;
};

TEST_F(HyperLinkLook, IsDrawnInTheLinkColourAndUnderlinedWithOrWithoutThePointer)
{
    auto* link = new HyperLinkLabel(QStringLiteral("打开Torvane官方网站"), &window, HyperLinkLabel::Look::Link);
    link->move(10, 10);
    // The focus stays in a box: a link with the focus also shows the style's
    // focus frame, in the style's colour.
    auto* box = new QLineEdit(&window);
    box->move(10, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    ASSERT_FALSE(link->hasFocus());
    const int textWidth = link->fontMetrics().horizontalAdvance(link->text());

    for (const bool hovered : {false, true, false}) {
        SCOPED_TRACE(hovered ? "pointer over it" : "pointer away");
        movePointer(link, hovered);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(link->foregroundRole()), LinkColour);
        const Drawn drawn = Draw(link);
        EXPECT_GT(drawn.linkPixels, 50) << "the caption is not drawn in the link colour";
        EXPECT_EQ(drawn.textPixels, 0) << "part of the caption is drawn in the caption colour";
        // The underline: one row of link colour under nearly the whole caption.
        EXPECT_GE(drawn.longestRun, textWidth * 9 / 10) << "no underline";
    }
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->textFormat(), Qt::PlainText);
}

// A plain caption beside it stays in the caption colour, not underlined: the
// look tells a link from a caption.
TEST_F(HyperLinkLook, ACaptionBesideItLooksDifferent)
{
    auto* caption = new QLabel(QStringLiteral("用户名："), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Drawn drawn = Draw(caption);
    EXPECT_EQ(drawn.linkPixels, 0);
    EXPECT_GT(drawn.textPixels, 20);
    EXPECT_FALSE(caption->font().underline());
}

// The link keeps the window's family and size (the windows set theirs before
// making their links, and may change them later), and stays underlined when
// it is given a font of its own.
TEST_F(HyperLinkLook, TakesTheWindowsFontAndKeepsItsUnderline)
{
    auto* link = new HyperLinkLabel(QStringLiteral("打开Torvane官方网站"), &window, HyperLinkLabel::Look::Link);
    EXPECT_EQ(link->font().pointSize(), 14);

    QFont larger = window.font();
    larger.setPointSize(20);
    window.setFont(larger);
    EXPECT_EQ(link->font().pointSize(), 20);
    EXPECT_TRUE(link->font().underline());

    QFont own = window.font();
    own.setPointSize(9);
    own.setUnderline(false);
    link->setFont(own);
    EXPECT_EQ(link->font().pointSize(), 9);
    EXPECT_TRUE(link->font().underline());
}

// The windows' own links: the caption colour, blue (0, 0, 255) only while
// the pointer is over it, never underlined.
TEST_F(HyperLinkLook, AWindowsLinkTurnsBlueOnlyUnderThePointer)
{
    auto* link = new HyperLinkLabel(QStringLiteral("Torvane官方网站"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const bool hovered : {false, true, false}) {
        SCOPED_TRACE(hovered ? "pointer over it" : "pointer away");
        movePointer(link, hovered);
        EXPECT_FALSE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), hovered ? QColor(0, 0, 255) : Text);
    }
}

} // namespace

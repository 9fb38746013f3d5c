// The toolkit's own texts come in Chinese, whatever the user's locale.
#include "app/ToolkitTranslations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace torvane;

namespace {

QStringList contextMenuTexts()
{
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

TEST(ToolkitTranslationsTest, TextBoxContextMenuReadsInChinese)
{
    ASSERT_EQ(app::LoadToolkitTranslations(app::ToolkitTranslationsFolder()), 3)
        << "the toolkit's Chinese translations are missing from " << qPrintable(app::ToolkitTranslationsFolder());

    const QStringList texts = contextMenuTexts();
    ASSERT_EQ(texts.size(), 7) << qPrintable(texts.join(u'|'));
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("撤消"))) << qPrintable(texts.first());
    EXPECT_TRUE(texts.contains(QStringLiteral("粘贴(&P)\tCtrl+V"))) << qPrintable(texts.join(u'|'));
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("全选"))) << qPrintable(texts.last());
    for (const QString& text : texts) {
        // The caption before the shortcut ("撤消(&U)\tCtrl+Z") is Chinese.
        const QString caption = text.section(u'\t', 0, 0);
        EXPECT_TRUE(std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
            << qPrintable(text);
    }
}

TEST(ToolkitTranslationsTest, AFolderWithoutTranslationsLeavesTheToolkitAsItIs)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());

    EXPECT_EQ(app::LoadToolkitTranslations(empty.path()), 0);
    EXPECT_EQ(app::LoadToolkitTranslations(empty.path() + QStringLiteral("/missing")), 0);

    const QStringList texts = contextMenuTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().section(u'\t', 0, 0), QStringLiteral("Select All"));
}

} // namespace

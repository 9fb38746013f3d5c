// The toolkit's own texts come in Chinese, whatever the user's locale.
#include "app/ToolkitTranslations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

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

// Each test starts and ends with the toolkit in English: the translations a
// test installs (owned by the application object) are taken out again, so
// the tests pass in any order and one at a time.
class ToolkitTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { removeTranslations(); }
    void TearDown() override { removeTranslations(); }

    static void removeTranslations()
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(ToolkitTranslationsTest, TextBoxContextMenuReadsInChinese)
{
    ASSERT_EQ(app::LoadToolkitTranslations(app::ToolkitTranslationsFolder(), app::WidgetCatalogues), 1)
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

TEST_F(ToolkitTranslationsTest, TheBrowserEnginesCataloguesAreThere)
{
    // Read only once the engine loads; a missing one would leave its texts English.
    EXPECT_EQ(app::LoadToolkitTranslations(app::ToolkitTranslationsFolder(), app::BrowserCatalogues), 2)
        << "the browser engine's Chinese translations are missing from "
        << qPrintable(app::ToolkitTranslationsFolder());
}

TEST_F(ToolkitTranslationsTest, AFolderWithoutTranslationsLeavesTheToolkitAsItIs)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());

    EXPECT_EQ(app::LoadToolkitTranslations(empty.path(), app::WidgetCatalogues), 0);
    EXPECT_EQ(app::LoadToolkitTranslations(empty.path() + QStringLiteral("/missing"), app::BrowserCatalogues), 0);

    const QStringList texts = contextMenuTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().section(u'\t', 0, 0), QStringLiteral("Select All"));
}

} // namespace

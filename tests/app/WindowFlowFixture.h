#pragma once

// The window flow in its real windows against the stand-in service: the
// fixture and helpers its tests share.
#include "app/BrowserLoader.h"
#include "app/WindowFlow.h"
#include "devserver/DevServer.h"
#include "tests/support/FakeDialogs.h"
#ifdef KEYCHAIN_LIBRARY_DIR
#include "platform/credentials/KeychainLibraryStore.h"
#endif

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace torvane::testing {

// Lets events run until done() holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    T* widget = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
}

class WindowFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << "the stand-in service did not start";
        ASSERT_TRUE(m_dir.isValid());
    }

    service::Endpoints endpoints() const
    {
        return {QString::fromStdString(m_server.serviceRoot()), QString::fromStdString(m_server.searchRoot()),
                QString::fromStdString(m_server.siteUrl())};
    }

    // The program's services; the keyring's library, like the browser's, from
    // where the build puts it (the program looks beside itself).
    static app::WindowServices services()
    {
        app::WindowServices services = app::SystemWindowServices();
#ifdef KEYCHAIN_LIBRARY_DIR
        services.credentials = std::make_unique<platform::KeychainLibraryStore>(
            QStringList{QStringLiteral(KEYCHAIN_LIBRARY_DIR)});
#endif
        return services;
    }

    // The browser library comes from where the build puts it, or from browserFolder.
    std::unique_ptr<app::WindowFlow> startFlow(const QString& browserFolder = QStringLiteral(BROWSER_LIBRARY_DIR))
    {
        return startFlow([browserFolder](QString* error) { return app::LoadBrowser({browserFolder}, {}, {}, error); });
    }

    std::unique_ptr<app::WindowFlow> startFlow(app::WindowFlow::BrowserMaker makeBrowser)
    {
        auto flow = std::make_unique<app::WindowFlow>(
            endpoints(), m_dialogs, [this] { ++m_programEnds; }, [this] { return m_dir.filePath("Dud.ini"); },
            std::move(makeBrowser), services());
        flow->start();
        return flow;
    }

    devserver::DevServer m_server;
    QTemporaryDir m_dir;
    FakeDialogs m_dialogs;
    int m_programEnds = 0;
};

} // namespace torvane::testing

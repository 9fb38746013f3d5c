#include "app/CommandLineModes.h"
#include "app/Startup.h"
#include "app/StartupGuard.h"
#include "app/ToolkitTranslations.h"
#include "app/WindowFlow.h"
#include "platform/ApplicationTitle.h"
#include "platform/instance/FrontRequest.h"
#include "platform/instance/InstanceLock.h"
#include "platform/qtcore/LogSink.h"
#include "service/Endpoints.h"
#include "ui/work/Artwork.h"
#include "widgets/QtDialogs.h"

#include <QApplication>

#include <cstdio>

using namespace torvane;

int main(int argc, char** argv)
{
    app::PrepareProcess();
    // The work run without windows needs no display: it is decided before
    // anything of the windows' toolkit or the browser engine starts.
    if (const std::optional<int> exitCode = app::RunCommandLineModes(argc, argv))
        return *exitCode;

    app::PrepareWindowedRun();
    // No Qt::AA_ShareOpenGLContexts here: the OpenGL context the browser
    // engine shares is made with the first browser, after sign-in
    // (app/BrowserLoader), so the login window starts without any OpenGL.

    // The windowed program keeps its log in the user's state folder as well.
    platform::log::InstallLogSink(platform::log::LogFilePath());
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::ApplicationTitle);
    // Names the desktop entry, so the desktop shows its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("torvane"));
    QApplication::setWindowIcon(ui::work::artwork::WindowIcon());
    // The windows end the program themselves: hiding the login window or
    // hiding the work window to the notification area must not.
    QApplication::setQuitOnLastWindowClosed(false);
    app::LoadToolkitTranslations(app::ToolkitTranslationsFolder(), app::WidgetCatalogues);

    widgets::QtDialogs dialogs;

    platform::InstanceLock instanceLock;
    const QString frontRequestSocket = platform::FrontRequestSocketPath(instanceLock.path());
    if (app::IsRefused(instanceLock.previousInstanceRunning(), app::CommandLineText(QApplication::arguments()))) {
        dialogs.show({app::RefusalText, platform::Dialogs::Buttons::Ok, app::RefusalTitle,
                      platform::Dialogs::Icon::Information});
        // The copy that runs shows its window, from the notification area too.
        platform::SendFrontRequest(frontRequestSocket);
        return 0;
    }

    QString error;
    const auto endpoints = service::LoadEndpoints(&error);
    if (!endpoints) {
        std::fprintf(stderr, "torvane: %s\n", qPrintable(error));
        dialogs.show({error, platform::Dialogs::Buttons::Ok, {}, platform::Dialogs::Icon::Critical});
        return 2;
    }

    app::WindowFlow flow(*endpoints, dialogs, [] { QApplication::exit(0); });
    // Only the copy that holds the lock answers a refused copy.
    platform::FrontRequestListener frontRequests([&flow] { flow.bringToFront(); });
    if (instanceLock.held())
        frontRequests.listen(frontRequestSocket);
    flow.start();
    return QApplication::exec();
}

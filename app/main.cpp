#include "app/StartupGuard.h"
#include "app/WindowFlow.h"
#include "platform/qt/QtDialogs.h"
#include "service/Endpoints.h"
#include "ui/work/Artwork.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

using namespace torvane;

int main(int argc, char** argv)
{
    // The embedded browser's engine will not start as root with its sandbox
    // on; a normal user keeps the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The browser engine, loaded only after sign-in, draws through an OpenGL
    // context shared with the windows': it must be asked for before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::ApplicationTitle);
    QApplication::setWindowIcon(ui::work::artwork::programIcon());
    // The windows end the program themselves: hiding the login window or
    // hiding the work window to the notification area must not.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::QtDialogs dialogs;

    app::InstanceLock instanceLock;
    if (app::IsRefused(instanceLock.previousInstanceRunning(), app::CommandLineText(QApplication::arguments()))) {
        dialogs.show({app::RefusalText, platform::Dialogs::Buttons::Ok, app::RefusalTitle,
                      platform::Dialogs::Icon::Information});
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
    flow.start();
    return QApplication::exec();
}

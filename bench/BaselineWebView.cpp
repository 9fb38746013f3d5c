// The baseline for the panel browser's memory and its time to a page: a bare
// window holding one QtWebEngine view that shows the address given as the
// first argument, and says "loaded" on its standard output once the page has
// loaded the first time.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <utility>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("baseline-webview"));
    view.resize(813, 481);
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [] {
        static bool said = false;
        if (std::exchange(said, true))
            return;
        std::fputs("loaded\n", stdout);
        std::fflush(stdout);
    });
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return QApplication::exec();
}

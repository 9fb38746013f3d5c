// The baseline for the start-up figures: the bare toolkit showing one empty
// window with a title, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline-window"));
    window.resize(330, 200);
    window.show();
    return QApplication::exec();
}

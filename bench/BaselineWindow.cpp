// The baselines for the whole-process figures, one program:
//   (no option)        the bare toolkit showing one empty window with a title;
//   --share-context    the same, with the OpenGL share context that the
//                      browser engine needs set before the application object;
//   --texts            the bare window showing the login window's Chinese
//                      texts in its font, its title among them, in the same
//                      kinds of controls (labels, two text boxes, a button, a
//                      check box): what any program showing that window costs;
//   --texts-sized      the same, with its labels sized to their texts as the
//                      login window's are: the font is loaded and the texts
//                      measured before the window shows, not as it is drawn;
//   --ticker           a plain window with a 10 Hz progress bar (stepped) and
//                      status label (set) on each tick, as during a work run.
#include "widgets/Layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    const bool sized = argc > 1 && std::strcmp(argv[1], "--texts-sized") == 0;
    const bool texts = sized || (argc > 1 && std::strcmp(argv[1], "--texts") == 0);
    const bool shareContext = argc > 1 && std::strcmp(argv[1], "--share-context") == 0;
    const bool ticker = argc > 1 && std::strcmp(argv[1], "--ticker") == 0;
    if (shareContext)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    // A title beyond Latin-1 costs the toolkit a conversion for the X server's
    // older title property, so the texts window carries the login window's own.
    window.setWindowTitle(ticker      ? QStringLiteral("baseline-ticker")
                              : texts ? QStringLiteral("搜索引擎逆向搜索利器")
                                      : QStringLiteral("baseline-window"));
    window.resize(ticker ? 850 : 330, ticker ? 600 : 200);

    QProgressBar bar(&window);
    QLabel label(&window);
    QTimer tick;
    int step = 0;
    if (ticker) {
        bar.setGeometry(80, 80, 650, 17);
        bar.setMaximum(600);
        label.setGeometry(80, 120, 400, 20);
        QObject::connect(&tick, &QTimer::timeout, &window, [&] {
            step = (step + 1) % 601;
            bar.setValue(step);
            label.setText(QStringLiteral("正在运行… %1").arg(step));
        });
        tick.start(100);
    } else if (texts) {
        bar.hide();
        window.setFont(torvane::widgets::layout::SimSun(9));
        label.setGeometry(10, 10, 80, 60);
        label.setText(QStringLiteral("用户名：\n\n密  码："));
        auto* account = new QLineEdit(&window);
        account->setGeometry(100, 10, 125, 20);
        auto* password = new QLineEdit(&window);
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(100, 40, 125, 20);
        auto* button = new QPushButton(QStringLiteral("登 陆"), &window);
        button->setDefault(true);
        button->setGeometry(70, 70, 105, 25);
        auto* remember = new QCheckBox(&window);
        remember->setGeometry(185, 75, 13, 13);
        auto* links = new QLabel(QStringLiteral("记住用户信息\n注册新用户"), &window);
        links->setGeometry(200, 70, 100, 40);
        auto* status = new QLabel(QStringLiteral("软件加载完毕！"), &window);
        status->setGeometry(110, 180, 120, 16);
        if (sized) {
            label.adjustSize();
            links->adjustSize();
            status->adjustSize();
        }
    } else {
        bar.hide();
        label.hide();
    }
    window.show();
    return QApplication::exec();
}

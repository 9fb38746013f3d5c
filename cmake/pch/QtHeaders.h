// The headers most of the project's sources include, compiled once per build
// (cmake/PrecompiledHeaders.cmake). Module-qualified, so that every target
// that uses Qt finds them, whichever Qt modules it links. Declarations only:
// QGuiApplication's and QApplication's headers stay out, as each defines
// qApp as a cast to its own class, which a source that includes only
// QCoreApplication must not get (the undefined-behaviour sanitizer checks
// such a cast, and links the class's type information for it).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

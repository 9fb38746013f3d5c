#pragma once

#include "platform/EmbeddedBrowser.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace torvane::app {

// The folders the browser engine's library (libtorvane-browser.so) is looked
// for in: the program's library folders (platform/ProgramLibraries.h).
QStringList BrowserLibraryFolders();

// Makes the OpenGL context that the browser engine's contexts share, unless
// there is one already (a program that set Qt::AA_ShareOpenGLContexts before
// its application object has it from the start). Made only when the first
// browser is needed, so that a program which never shows one loads no OpenGL
// driver. On failure returns false and sets error.
bool StartSharedOpenGLContext(QString* error);

// Loads the browser library from the first of folders that holds it (once
// per process; it stays loaded) and makes a browser, making the shared
// OpenGL context first. The browser's engine takes proxyRoute, the way the
// program's requests take to the service (ProxyChoice::route; empty leaves
// the engine's own). On failure returns null and sets error to a plain account of what
// went wrong, naming the library and the folders looked in. A build without
// a browser engine (Windows) makes the link pane instead, which offers
// siteUrl, the official site, in the panel pages' place.
std::unique_ptr<platform::EmbeddedBrowser> LoadBrowser(const QStringList& folders, const QString& siteUrl,
                                                       const QStringList& proxyRoute, QString* error);

// The browser of a program whose browser library could not be loaded: it
// shows nothing and never reports a page, so the panel pages stay empty.
class NoBrowser final : public platform::Browser {
public:
    void navigate(const QString&) override {}
    void setBodyStyle(const QString&, const QString&) override {}
    void readBodyText(std::function<void(std::optional<QString>)>) override {}
    void moveTo(int) override {}
    PageLife pageLife() const override { return PageLife::Active; }
    PageLife setPageLife(PageLife) override { return PageLife::Active; }
};

} // namespace torvane::app

#pragma once

#include "platform/Browser.h"
#include "platform/CredentialStore.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Endpoints.h"
#include "service/Session.h"
#include "settings/DudAccountMemory.h"

#include "ui/account/LoginWindow.h"
#include "ui/work/WorkTray.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace torvane::platform {
class EmbeddedBrowser;
} // namespace torvane::platform
namespace torvane::ui::work {
class WorkWindow;
class WorkWindowAssembly;
} // namespace torvane::ui::work

namespace torvane::app {

class LateBrowser;

// What the windows are given: the maker of their fetches, the credential
// store of the remembered password, and the desktop the work window's icon
// finds.
struct WindowServices {
    platform::FetchFactory makeFetch;
    std::unique_ptr<platform::CredentialStore> credentials;
    ui::work::WorkTray::Desktop desktop;
};

// The program's: the system's (SystemServices.h), its fetches made so that
// the windows stay painted while one waits.
WindowServices SystemWindowServices();

// Which window is shown when: the login window first (the registration
// window opens modally over it); after a successful login the login window
// hides, the work window (put together with its panel tabs in
// WorkWindowAssembly) loads and shows, and the login window is unloaded.
// Once the work window's first picture is painted, the browser engine loads
// (after a fetch's wait, like the program's other handlers) and its browser
// goes to the panel login page; a panel tab chosen before then shows its page
// once the engine is there. Closing the login window ends the program; the
// work window ends it after a confirmed close.
//
// The panel page is let go once the work window has been out of sight for
// PanelLetGo's time, or for the milliseconds that the environment variable
// TORVANE_PANEL_LET_GO_MS gives (for tests and the bench).
class WindowFlow final : public QObject {
public:
    // Makes the embedded browser once the work window has been painted, or
    // gives null and a reason why it cannot.
    using BrowserMaker = std::function<std::unique_ptr<platform::EmbeddedBrowser>(QString* error)>;

    // endProgram ends the program at once; settingsPath gives the path of
    // Dud.ini for the login window's account memory (by default
    // settings::SettingsFilePath), asked afresh for every use;
    // makeBrowser by default loads the browser library (see BrowserLoader.h);
    // services are the system's by default.
    WindowFlow(const service::Endpoints& endpoints, platform::Dialogs& dialogs, std::function<void()> endProgram,
               std::function<QString()> settingsPath = {}, BrowserMaker makeBrowser = {},
               WindowServices services = SystemWindowServices());
    ~WindowFlow() override;

    // Loads and shows the login window.
    void start();

    // Brings the program's window to the front: the login window (with the
    // registration window open over it) or the work window, restored from
    // the notification area or from minimised. After a fetch's wait.
    void bringToFront();

    ui::account::LoginWindow* loginWindow() const { return m_login; }
    ui::work::WorkWindow* workWindow() const;
    platform::Browser* browser() const; // with the work window
    // Whether the browser engine has been asked for (and has given a browser or not).
    bool browserLoaded() const;
    const service::Session& session() const { return m_session; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void signedIn();
    void loadBrowser();

    service::Endpoints m_endpoints;
    platform::Dialogs& m_dialogs;
    std::function<void()> m_endProgram;
    BrowserMaker m_makeBrowser;
    WindowServices m_services;

    platform::SystemClock m_clock;
    service::Catalogue m_catalogue;
    service::Session m_session;

    // The remembered account the login window loads and keeps.
    settings::DudAccountMemory m_accountMemory;

    QPointer<ui::account::LoginWindow> m_login;
    std::unique_ptr<ui::work::WorkWindowAssembly> m_work;
    LateBrowser* m_browser = nullptr; // the work window's panel browser, which m_work owns
    bool m_browserDue = false; // the engine loads after the work window's first paint
};

} // namespace torvane::app

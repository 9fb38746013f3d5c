#pragma once

// The one place that names this system's classes: the fetch and its proxy
// choice, the credential store and the desktop's notification area and notifications. Only app/ and
// cli/ call these; the windows and the logic are given what they make.

#include "platform/CredentialStore.h"
#include "platform/HttpFetch.h"
#include "platform/Notifier.h"
#include "platform/ProxyChoice.h"
#include "platform/TrayArea.h"

#include <chrono>
#include <memory>

class QSystemTrayIcon;

namespace torvane::platform {

// The proxy the system's settings give for an address: one for the whole
// run, shared by every fetch and the panel's browser. libproxy on Linux,
// WinHTTP (Internet Options) on Windows; nothing of it is loaded before the
// first question.
std::shared_ptr<ProxyChooser> SystemProxyChooser();

// A blocking fetch with this time-out, the way SystemProxyChooser() gives:
// libcurl on every system.
std::unique_ptr<HttpFetch> MakeSystemFetch(std::chrono::milliseconds timeout);

// The same fetch for a window: it waits so that the windows stay painted
// (WaitingFetch).
std::unique_ptr<HttpFetch> MakeSystemWindowFetch(std::chrono::milliseconds timeout);

// The user's credential store: the Secret Service (through QtKeychain, under
// our own time limit), or Windows' Credential Manager.
std::unique_ptr<CredentialStore> MakeSystemCredentialStore();

// The desktop's notification area: a StatusNotifier host on the session bus
// where there is one when this is made, else the X11 system tray; Windows'
// taskbar.
std::unique_ptr<TrayArea> MakeSystemTrayArea();

// Notifications for a window's icon: the desktop's notification service
// (never holding the window up), or on Windows the icon's own balloon,
// which the system shows as a toast.
std::unique_ptr<Notifier> MakeIconNotifier(QSystemTrayIcon* icon);

// Notifications for a run without windows that is about to end: the
// desktop's notification service, waiting until the message is out. Null
// where the system has none for it (Windows: Task Scheduler keeps the run's
// exit code).
std::unique_ptr<Notifier> MakeRunNotifier();

} // namespace torvane::platform

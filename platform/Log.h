#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's log, by category. Warnings are on by default; the rest is
// switched on with QT_LOGGING_RULES, for example
//   QT_LOGGING_RULES="torvane.*.debug=true"          everything
//   QT_LOGGING_RULES="torvane.fetch.debug=true"      the requests only
// Never log a password: every line goes through MaskCredentials on its way
// out (platform/qt/LogSink), and what is logged should not need it.
namespace torvane::platform::log {

Q_DECLARE_LOGGING_CATEGORY(fetch)    // torvane.fetch: requests, their replies and failures
Q_DECLARE_LOGGING_CATEGORY(browser)  // torvane.browser: the embedded browser and its library
Q_DECLARE_LOGGING_CATEGORY(keyring)  // torvane.keyring: the credential store
Q_DECLARE_LOGGING_CATEGORY(cycle)    // torvane.cycle: sign-in, the work run, the windows' steps
Q_DECLARE_LOGGING_CATEGORY(settings) // torvane.settings: Dud.ini and the remembered account

// text with every credential it holds replaced by "***": the values of the
// query and INI keys that carry a password (SeoPass, p, Upass, pass,
// password, passwd, pwd; in any case) and the password of a URL's user
// information ("http://user:***@host/").
QString MaskCredentials(const QString& text);

} // namespace torvane::platform::log

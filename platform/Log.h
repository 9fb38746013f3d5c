#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's log, by category. Warnings are on by default; the rest is
// switched on with QT_LOGGING_RULES, for example
//   QT_LOGGING_RULES="torvane.*.debug=true"          everything
//   QT_LOGGING_RULES="torvane.fetch.debug=true"      the requests only
// Never log a password: every line goes through MaskCredentials on its way
// out (platform/qtcore/LogSink), and what is logged should not need it.
namespace torvane::platform::log {

Q_DECLARE_LOGGING_CATEGORY(fetch) // torvane.fetch: requests, their replies and failures
Q_DECLARE_LOGGING_CATEGORY(browser) // torvane.browser: the embedded browser and its library
Q_DECLARE_LOGGING_CATEGORY(keyring) // torvane.keyring: the credential store
Q_DECLARE_LOGGING_CATEGORY(cycle) // torvane.cycle: sign-in, the work run, the windows' steps
Q_DECLARE_LOGGING_CATEGORY(settings) // torvane.settings: Dud.ini and the remembered account
Q_DECLARE_LOGGING_CATEGORY(panel) // torvane.panel: which pages the panel browser shows, when it lets its page go
// torvane.page: what a panel page writes to its console. Its errors and
// warnings are logged as info, the rest as debug: on at info by default, off
// with QT_LOGGING_RULES="torvane.page.info=false".
Q_DECLARE_LOGGING_CATEGORY(page)

// text with every credential it holds replaced by "***": the values of the
// query and INI keys that carry a password (SeoPass, p, Upass, pass,
// password, passwd, pwd; in any case) and the password of a URL's user
// information ("http://user:***@host/"). A value runs to the next "&", "#",
// line end or the end of the text, never only to a blank or a quote: a
// password shown decoded may hold either. Log addresses in their encoded
// form (QUrl::FullyEncoded), where a password's "&" and "#" are escaped.
// A surrogate that stands alone comes back as U+FFFD.
QString MaskCredentials(const QString& text);

// A message's text as the log writes it: masked, on one line (CR, LF and
// every other control character written as an escape such as "\n" or
// "\x1b"), and cut after MaxLogMessageChars characters with a mark saying
// how many more there were. Nobody can make a line of the log look like
// two, or like one the program wrote.
QString LogLineText(const QString& message);

inline constexpr qsizetype MaxLogMessageChars = 4096;

// What a terminal or a log reader could take for a line end or a command:
// C0 and C1 controls, DEL, and the Unicode line and paragraph separators.
bool IsControlCharacter(char16_t c);

} // namespace torvane::platform::log

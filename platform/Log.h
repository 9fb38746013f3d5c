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
// password, passwd, pwd; in any case), the registration's e-mail and QQ
// number (the query keys m and qq), and the password of a URL's user
// information ("http://user:***@host/"). A key counts percent-encoded too,
// once or more, in a query inside another address's parameter
// ("%26SeoPass%3D"). A value runs to the next "&" (after an encoded key, the
// "&" encoded as often: "%26"), "#", line end or the end of the text, and
// within a quotation (as QDebug writes a string, its own quotes escaped) to
// the closing quote; never only to a blank or a quote outside one: a
// password shown decoded may hold either. Log addresses in their encoded form
// (QUrl::FullyEncoded), where a password's "&", "#" and '"' are escaped.
// Text masked already comes back as it is ("SeoPass=***" and what follows
// it), so masking twice is masking once. A surrogate that stands alone comes
// back as U+FFFD.
QString MaskCredentials(const QString& text);

// A message's text as the log writes it: masked, on one line (CR, LF and
// every other control character written as an escape such as "\n", "\x1b"
// or "\u202e"), and cut after MaxLogMessageChars characters with a mark
// saying how many more there were. Nobody can make a line of the log look
// like two, or like one the program wrote, or show its words in another
// order than they are written in.
QString LogLineText(const QString& message);

inline constexpr qsizetype MaxLogMessageChars = 4096;

// What a terminal or a log reader could take for a line end or a command, or
// that would show the text around it in another order: C0 and C1 controls,
// DEL, the Unicode line and paragraph separators, and the bidirectional
// marks, embeddings, overrides and isolates (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069).
bool IsControlCharacter(char16_t c);

} // namespace torvane::platform::log

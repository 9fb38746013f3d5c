#pragma once

#include <QString>

// The registration window's field rules. Each answers whether the text
// contains a match of its ECMAScript pattern (FieldRules.cpp), matched
// case-insensitively; the check is a plain scan, safe for a text of any
// length. "\w" is an ASCII letter, a digit or "_": no other character ever
// matches it.
namespace torvane::logic::account {

// 6 to 12 word characters and nothing else.
bool IsAccountToken(const QString& text);
// A root domain such as "example.com" or "example.com.cn".
bool IsRootDomain(const QString& text);
bool IsEmail(const QString& text);
// "0", or a whole number without a leading zero.
bool IsDigits(const QString& text);

} // namespace torvane::logic::account

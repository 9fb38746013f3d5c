#pragma once

#include "platform/Clock.h"

#include <QString>

// Every request the client sends, built from the service root, the search
// root and the values of the moment.
namespace torvane::service {

// The client's version, compared with the version reply and shown in the work window.
inline const QString VersionTag = QStringLiteral("1.0.1.120704");

// Whole seconds since local midnight, in decimal digits ("0" to "86399").
// A cache-buster: computed afresh for every URL that carries it.
QString DayStamp(const platform::Clock& clock);

// Leading and trailing spaces (U+0020 only) removed; tabs and other blanks stay.
QString TrimSpaces(const QString& text);

// A value as a query value: ASCII letters, digits and "-_.~" stay, every other
// byte of its GBK form becomes "%" and two upper-case hex digits.
QString EncodeQueryValue(const QString& value);

class Catalogue {
public:
    // serviceRoot and searchRoot are absolute http(s) URLs ending in "/".
    Catalogue(QString serviceRoot, QString searchRoot, const platform::Clock& clock);

    const QString& searchRoot() const { return m_searchRoot; }

    // Fetch requests. Values are inserted as given: callers trim them.
    QString versionRequest() const;
    QString loginRequest(const QString& account, const QString& password) const;
    QString registrationRequest(const QString& account, const QString& password, const QString& domain,
                                const QString& email, const QString& qq) const;
    QString workPoll(const QString& account) const;
    QString searchPing() const; // carries a fresh DayStamp

    // Browser requests.
    QString panelLoginPage(const QString& account, const QString& password) const; // fresh DayStamp
    // The panel pages without their DayStamp (the form kept as PanelLastUrl).
    QString keywordPage() const;
    QString accountPage() const;
    QString aboutPage() const;
    // url followed by a fresh DayStamp.
    QString withDayStamp(const QString& url) const;

private:
    QString m_serviceRoot;
    QString m_searchRoot;
    const platform::Clock& m_clock;
};

} // namespace torvane::service

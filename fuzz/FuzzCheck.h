#pragma once

// What the fuzz targets share: a check that stops the run with a message when
// a property does not hold, so that libFuzzer keeps the input that broke it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace torvane::fuzz {

inline void check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property does not hold: %s\n", what);
    std::abort();
}

// The input read as UTF-16 code units (a trailing odd byte is dropped), so
// that every code unit, lone surrogates included, can turn up.
inline QString utf16Text(const std::uint8_t* data, std::size_t size)
{
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

} // namespace torvane::fuzz

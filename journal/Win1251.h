#pragma once

#include <QByteArray>
#include <QString>

namespace brodilo::journal {

// Text travels to the journal in Windows-1251. Our own table keeps the conversion exact (a
// character without a code is reported, never replaced by '?') and cheap in the fetch loop.
QString decodeWin1251(const char *bytes, qsizetype length);
// False when `text` holds a character that Windows-1251 cannot hold; `bad` receives its whole
// code point (both halves of a surrogate pair).
bool encodeWin1251(const QString &text, QByteArray &out, char32_t *bad = nullptr);

// The Russian refusal of a text that cannot be stored, naming the field (its display label)
// and the character.
[[noreturn]] void throwUnencodable(const QString &fieldLabel, char32_t bad);

} // namespace brodilo::journal

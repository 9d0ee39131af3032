#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string_view>
#include <vector>

// Decoding and encoding that several video sites share: JSONP and
// script-embedded JSON, zlib payloads, the flat XML some sites serve comments
// in, colour and position conventions, and the URI forms their query strings
// and paths need. Everything here reads outside input: no function throws,
// every output is bounded, and malformed input gives nothing or what was read
// before the fault.
namespace noxa::site {

// ---- JSON wrappers ----

// The payload of a JSONP answer ("cb({...})"): the text between the first "("
// and the last ")" when at least two characters stand between them; otherwise
// the whole text (a leading byte order mark passed over), which is then either
// plain JSON or fails to decode.
QByteArray unwrapJsonp(const QByteArray &text);

// The JSON value that a page script assigns after `marker` (for instance
// "window.__INITIAL_STATE__="): from the first "{" or "[" after the marker to
// its balanced end, strings and escapes respected. Nothing when the marker or
// a balanced value is missing.
std::optional<QByteArray> extractScriptJson(const QByteArray &html, const QByteArray &marker);

// ---- bytes and text ----

// Upper bound of what one inflated comment payload may grow to; a larger
// result is a failure, not a truncated document.
inline constexpr qsizetype kMaxInflatedBytes = 64 * 1024 * 1024;

// Inflates zlib data (RFC 1950, and a gzip wrapper, RFC 1952). Nothing when
// the stream is malformed, truncated or would exceed `maxOutput` bytes.
std::optional<QByteArray> inflateZlib(const QByteArray &data, qsizetype maxOutput = kMaxInflatedBytes);
// The same into `out`, whose storage is reused (a decoder keeps one buffer
// for every answer); false, and `out` empty, on failure.
bool inflateZlibInto(const QByteArray &data, QByteArray &out, qsizetype maxOutput = kMaxInflatedBytes);

// The bytes as text when they are strict UTF-8, else nothing.
std::optional<QString> decodeUtf8Strict(const QByteArray &bytes);

// ---- flat XML ----

// The inner text of every "<tag>text</tag>" in document order, where the text
// holds no "<" (an element with attributes or markup inside is not matched).
// Tag names are exact and case-sensitive. Nothing is expanded, so entity
// declarations cannot make the result grow.
QList<QStringView> extractXmlTags(QStringView xml, QStringView tag);

// The same scan over UTF-8 bytes for several tags in one pass: `out[k]`
// receives the inner texts of `tags[k]`, in document order. Views point into
// `xml`.
void collectXmlTags(std::string_view xml, const std::vector<std::string_view> &tags,
                    std::vector<std::vector<std::string_view>> &out);

// Decodes &amp; &lt; &gt; &quot; and &#39; once each: the "&" that "&amp;"
// gives never begins another reference. Other references stay as written.
QString decodeXmlEntities(QStringView text);

// ---- colours and positions ----

// "#RRGGBB", "RRGGBB" (opaque) or "AARRGGBB" in hexadecimal, "#" anywhere
// ignored; anything unreadable gives opaque white.
QColor colorFromHex(QStringView text);
// The same over UTF-8 bytes.
QColor colorFromHex(std::string_view utf8);
// The opaque colour of the low 24 bits (red 16-23, green 8-15, blue 0-7).
QColor colorFromRgb(qint64 value);
// "#" + hex digits read as "FF" + the digits (so "#ffffff" is opaque white);
// any other text as a decimal or "0x" hexadecimal integer whose low 24 bits
// give an opaque colour; unreadable gives opaque white.
QColor colorFromText(const QString &text);

// A position word as some sites write it: containing "top" gives 5 (top),
// else "bottom" gives 4 (bottom), else 1 (scrolling); case-insensitive.
int modeFromPositionText(const QString &text);
// The same over UTF-8 bytes.
int modeFromPositionUtf8(std::string_view utf8);

// ---- addresses ----

// JavaScript's encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay,
// every other UTF-8 byte becomes %XX (a space is %20, never "+").
QByteArray encodeUriComponent(const QString &text);
// "k1=v1&k2=v2" in the given order, each key and value through
// encodeUriComponent; an empty value gives "k=".
QString encodeUriQuery(const QList<QPair<QString, QString>> &items);
// `base` (which may carry a path prefix) + `path` + "?" + an already encoded
// query, kept exactly as given.
QUrl buildUrlWithRawQuery(const QString &base, const QString &path, const QString &rawQuery);

// True when the text is one or more ASCII digits.
bool isDigits(QStringView text);
// True when the text can stand as one path segment: not empty, at most 256
// characters, no "/" or "\\", not "." or "..", no control characters.
bool isPlainPathSegment(QStringView text);
// The segment percent-encoded for a path ("/" and "%" included).
QString encodePathSegment(const QString &segment);

// True when `url` is http(s) and its host (and port, when either names one)
// equals that of one of the configured base addresses.
bool isOnHosts(const QUrl &url, const QStringList &allowedBases);

// `length` decimal digits, each uniformly random.
QString randomDigits(int length);

} // namespace noxa::site

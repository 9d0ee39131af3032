#pragma once

#include <QByteArray>

#include <cstddef>
#include <string_view>

namespace noxa {

// A UTF-8 byte order mark before a text from outside says nothing about the
// text: some services, and proxies in front of them, put one before their JSON
// answers. Every reader of an outside text (JSON of a server, a site or the
// comment service, a decoded text value) passes it over by this one rule, the
// way QString::fromUtf8 and the JSON library's own parser do (one mark, at
// the very start), so a reader never refuses what another accepts.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline std::string_view withoutUtf8Bom(std::string_view text) {
    return text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? text.substr(kUtf8Bom.size()) : text;
}

inline QByteArray withoutUtf8Bom(const QByteArray &text) {
    return text.startsWith(QByteArrayView(kUtf8Bom.data(), qsizetype(kUtf8Bom.size()))) ? text.sliced(qsizetype(kUtf8Bom.size()))
                                                                                       : text;
}

// The same for a text given by its ends: where it starts once the mark is passed.
inline const char *skipUtf8Bom(const char *begin, const char *end) {
    return withoutUtf8Bom(std::string_view(begin, std::size_t(end - begin))).data();
}

} // namespace noxa

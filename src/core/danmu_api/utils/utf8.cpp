#include "core/danmu_api/utils/utf8.h"

#include "core/utils/utf8_bom.h"

#include <cstdint>
#include <cstring>

namespace noxa {
namespace {

// UTF-16 length of text already checked as strict UTF-8.
qsizetype utf16Units(std::string_view s) {
    qsizetype units = 0;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    }
    return units;
}

// Decodes checked UTF-8 without checking it again.
void decodeChecked(std::string_view s, char16_t *d) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *e = p + s.size();
    while (p < e) {
        const unsigned c = *p;
        if (c < 0x80) {
            *d++ = char16_t(c);
            ++p;
        } else if (c < 0xE0) {
            *d++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            *d++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const unsigned u = (((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F)) - 0x10000;
            *d++ = char16_t(0xD800 + (u >> 10));
            *d++ = char16_t(0xDC00 + (u & 0x3FF));
            p += 4;
        }
    }
}

} // namespace

// Texts read before this decoder existed lost a leading byte order mark to
// QString::fromUtf8, and stored comments match them: it goes here too.
void appendCheckedUtf8(QString &out, std::string_view s) {
    s = withoutUtf8Bom(s);
    const qsizetype units = utf16Units(s);
    if (units == qsizetype(s.size())) {
        out.append(QLatin1StringView(s.data(), qsizetype(s.size())));
        return;
    }
    const qsizetype old = out.size();
    out.resize(old + units);
    decodeChecked(s, reinterpret_cast<char16_t *>(out.data()) + old);
}

QString fromCheckedUtf8(std::string_view s) {
    s = withoutUtf8Bom(s);
    const qsizetype units = utf16Units(s);
    if (units == qsizetype(s.size()))
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    QString out(units, Qt::Uninitialized);
    decodeChecked(s, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

} // namespace noxa

namespace noxa {

bool isValidUtf8(const unsigned char *s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            // Runs of ASCII (markup, keys, numbers) are checked eight bytes at a time.
            std::uint64_t word;
            while (i + 8 <= n && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

} // namespace noxa

#include "core/api/danmaku_model.h"

#include "core/danmu_api/utils/utf8.h"
#include "core/utils/utf8_bom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace noxa {
namespace {

std::string_view trimAscii(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A field that does not read as a finite number keeps the default: a time of
// "nan" or "inf" would poison every later step that turns it into a second.
double readReal(std::string_view text, double fallback) {
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
        return fallback;
    return v;
}

std::optional<qint64> readInt(std::string_view text) {
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    qint64 v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// CR, LF, U+2028 or U+2029, in one pass: the tag between brackets is short
// and read for every comment.
bool containsLineBreak(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\r' || c == '\n')
            return true;
        if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80
            && (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            return true;
    }
    return false;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

QColor Danmaku::intToColor(qint64 value) {
    const auto v = quint32(quint64(value) & 0xFFFFFFu);
    return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

namespace {

// The source tag of the last comment and its text: nearly every comment of
// one answer names the same source, and sharing the text saves an allocation
// per comment.
struct SourceCache {
    std::string bytes;
    QString text;

    QString get(std::string_view tag) {
        if (text.isNull() || tag != bytes) {
            bytes.assign(tag);
            text = fromCheckedUtf8(tag);
        }
        return text;
    }
};

// Builds one comment from its three keys (each may be absent).
// `sources` is given by the in-place reader only, whose texts are already
// checked as strict UTF-8 and need not be checked again when converted.
Danmaku makeDanmaku(std::string_view p, const std::string_view *m, QString cid, SourceCache *sources) {
    Danmaku d;
    d.cid = std::move(cid);
    if (m)
        d.message = sources ? fromCheckedUtf8(*m) : fromUtf8(*m);

    // Fields 0..5 are split off one by one; everything after the sixth comma is the rest.
    std::string_view fields[6];
    int n = 0;
    std::string_view rest;
    bool hasRest = false;
    std::string_view cursor = p;
    while (true) {
        const auto comma = cursor.find(',');
        if (n < 6) {
            fields[n++] = cursor.substr(0, comma);
            if (comma == std::string_view::npos)
                break;
            cursor.remove_prefix(comma + 1);
        } else {
            rest = cursor;
            hasRest = true;
            break;
        }
    }

    d.time = n > 0 ? readReal(fields[0], 0.0) : 0.0;
    const auto mode = n > 1 ? readInt(fields[1]) : std::optional<qint64>(1);
    d.type = mode ? int(std::clamp<qint64>(*mode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) : 1;
    const auto colour = n > 3 ? readInt(fields[3]) : std::optional<qint64>(16777215);
    d.color = Danmaku::intToColor(colour.value_or(16777215));

    d.source = QStringLiteral("Unknown");
    if (hasRest) {
        // The first "[" that has a "]" after it on the same line, up to the
        // nearest such "]": the lazy bracket pattern of the service's tags.
        auto open = rest.find('[');
        while (open != std::string_view::npos) {
            const auto close = rest.find(']', open + 1);
            if (close == std::string_view::npos)
                break;
            const auto inner = rest.substr(open + 1, close - open - 1);
            if (!containsLineBreak(inner)) {
                d.source = sources ? sources->get(inner) : fromUtf8(inner);
                break;
            }
            open = rest.find('[', open + 1);
        }
    }
    return d;
}

QString scalarText(const nlohmann::ordered_json &v) {
    if (v.is_null())
        return QString();
    if (v.is_string())
        return fromUtf8(v.get_ref<const std::string &>());
    if (!v.is_primitive())
        throw DanmakuFormatError("\"cid\" is not a scalar");
    return QString::fromStdString(v.dump());
}

// A strict reader of the comment answer, straight into records: an answer
// can hold a hundred thousand comments, and a general JSON document of them
// costs more than the records themselves. It accepts exactly standard JSON
// (strict UTF-8, no trailing text; a leading byte order mark is passed over
// before it, as every outside reader does) and reads only "comments"; everything else
// is checked and skipped. One comment that cannot be read (not an object, a
// value of the wrong type, a text that is not UTF-8) is left out and counted:
// the service stores what its users typed, and one bad comment must not cost
// the episode's thousands of others. A lone surrogate escape reads as U+FFFD,
// as the video sites' reader does.
class CommentsReader {
public:
    CommentsReader(const char *begin, const char *end) : m_p(begin), m_end(end) {}

    std::size_t dropped() const { return m_dropped; }

    std::vector<Danmaku> read() {
        ws();
        if (!consume('{'))
            fail("answer is not an object");
        std::vector<Danmaku> out;
        // A type fault counts only if no later value of the same key replaces
        // it: in a JSON object the last of repeated keys is the one that holds.
        const char *fault = nullptr;
        ws();
        if (!consume('}')) {
            while (true) {
                ws();
                const bool isComments = readKey() == "comments";
                if (isComments) {
                    ws();
                    out.clear();
                    m_dropped = 0;
                    fault = nullptr;
                    if (peek() == 'n')
                        literal("null");
                    else if (consume('['))
                        readComments(out);
                    else {
                        fault = "\"comments\" is not a list";
                        skipValue(1);
                    }
                } else {
                    skipValue(1);
                }
                ws();
                if (consume(','))
                    continue;
                if (consume('}'))
                    break;
                fail("expected , or }");
            }
        }
        ws();
        if (m_p != m_end)
            fail("trailing text after the answer");
        if (fault)
            fail(fault);
        return out;
    }

private:
    [[noreturn]] void fail(const char *what) { throw DanmakuFormatError(what); }
    // Ill-formed UTF-8 costs only the comment that holds it; anywhere else
    // the answer is not JSON.
    void badText() {
        if (!m_inComment)
            fail("invalid UTF-8 in a JSON string");
        m_badText = true;
    }

    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    bool consume(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void expect(char c) {
        ws();
        if (!consume(c))
            fail("malformed JSON");
    }
    void ws() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    void literal(const char *word) {
        for (const char *w = word; *w; ++w) {
            if (!consume(*w))
                fail("malformed JSON literal");
        }
    }

    std::string_view readKey() {
        if (peek() != '"')
            fail("expected a key");
        const std::string_view k = readStringView(m_keyText);
        expect(':');
        return k;
    }

    // Reads the list up to its "]", leaving out the comments that cannot be
    // read. Only a list that is not JSON fails.
    void readComments(std::vector<Danmaku> &out) {
        ws();
        if (consume(']'))
            return;
        while (true) {
            ws();
            m_inComment = true;
            m_badText = false;
            std::optional<Danmaku> d;
            if (consume('{'))
                d = readComment();
            else
                skipValue(2);
            m_inComment = false;
            if (d && !m_badText)
                out.push_back(std::move(*d));
            else
                ++m_dropped;
            ws();
            if (consume(','))
                continue;
            if (consume(']'))
                return;
            fail("expected , or ]");
        }
    }

    // A comment, or nothing when a key that holds keeps a value of the wrong type.
    std::optional<Danmaku> readComment() {
        bool hasP = false, hasM = false;
        const char *pFault = nullptr, *mFault = nullptr, *cidFault = nullptr;
        std::string_view pText, mText;
        QString cid;
        ws();
        if (!consume('}')) {
            while (true) {
                ws();
                const std::string_view key = readKey();
                ws();
                if (key == "p" || key == "m") {
                    const bool isP = key == "p";
                    const char *&keyFault = isP ? pFault : mFault;
                    if (peek() != '"') {
                        keyFault = isP ? "\"p\" is not a text" : "\"m\" is not a text";
                        skipValue(3);
                    } else {
                        (isP ? pText : mText) = readStringView(isP ? m_pText : m_mText);
                        keyFault = nullptr;
                        (isP ? hasP : hasM) = true;
                    }
                } else if (key == "cid") {
                    if (peek() == '{' || peek() == '[') {
                        cidFault = "\"cid\" is not a scalar";
                        skipValue(3);
                    } else {
                        cid = readScalarText();
                        cidFault = nullptr;
                    }
                } else {
                    skipValue(3);
                }
                ws();
                if (consume(','))
                    continue;
                if (consume('}'))
                    break;
                fail("expected , or }");
            }
        }
        // Texts of this comment that are not UTF-8 must never be decoded.
        if (pFault || mFault || cidFault || m_badText)
            return std::nullopt;
        return makeDanmaku(hasP ? pText : std::string_view(), hasM ? &mText : nullptr, std::move(cid), &m_sources);
    }

    QString readScalarText() {
        switch (peek()) {
        case '"': {
            const std::string_view text = readStringView(m_scalarText);
            return m_badText ? QString() : fromCheckedUtf8(text);
        }
        case 't': literal("true"); return QStringLiteral("true");
        case 'f': literal("false"); return QStringLiteral("false");
        case 'n': literal("null"); return QString();
        default: {
            const char *start = m_p;
            const bool integral = readNumberGrammar();
            const std::string_view text(start, std::size_t(m_p - start));
            if (integral) {
                qint64 v = 0;
                if (auto [e, ec] = std::from_chars(text.data(), text.data() + text.size(), v); ec == std::errc())
                    return QString::number(v);
                checkNumberRange(text, integral);
                quint64 u = 0;
                if (auto [e, ec] = std::from_chars(text.data(), text.data() + text.size(), u); ec == std::errc())
                    return QString::number(u);
            } else {
                checkNumberRange(text, integral);
            }
            double d = 0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            return QString::fromStdString(nlohmann::ordered_json(d).dump());
        }
        }
    }

    // Number grammar of JSON; true when it has no fraction and no exponent.
    // A number beyond the range of a double is refused, as general parsers do.
    bool readNumber() {
        const char *start = m_p;
        const bool integral = readNumberGrammar();
        checkNumberRange(std::string_view(start, std::size_t(m_p - start)), integral);
        return integral;
    }

    void checkNumberRange(std::string_view text, bool integral) {
        if (integral) {
            qint64 v = 0;
            quint64 u = 0;
            if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc()
                || std::from_chars(text.data(), text.data() + text.size(), u).ec == std::errc())
                return;
        }
        const std::string copy(text);
        if (!std::isfinite(std::strtod(copy.c_str(), nullptr)))
            fail("JSON number out of range");
    }

    bool readNumberGrammar() {
        consume('-');
        if (consume('0')) {
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        } else {
            fail("malformed JSON number");
        }
        bool integral = true;
        if (consume('.')) {
            integral = false;
            if (!(peek() >= '0' && peek() <= '9'))
                fail("malformed JSON number");
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_p;
            if (peek() == '+' || peek() == '-')
                ++m_p;
            if (!(peek() >= '0' && peek() <= '9'))
                fail("malformed JSON number");
            while (peek() >= '0' && peek() <= '9')
                ++m_p;
        }
        return integral;
    }

    void skipValue(int depth) {
        if (depth > 256)
            fail("JSON nested too deeply");
        ws();
        switch (peek()) {
        case '"': readString(nullptr); return;
        case 't': literal("true"); return;
        case 'f': literal("false"); return;
        case 'n': literal("null"); return;
        case '{':
            ++m_p;
            ws();
            if (consume('}'))
                return;
            while (true) {
                ws();
                readKey();
                skipValue(depth + 1);
                ws();
                if (consume(','))
                    continue;
                if (consume('}'))
                    return;
                fail("expected , or }");
            }
        case '[':
            ++m_p;
            ws();
            if (consume(']'))
                return;
            while (true) {
                skipValue(depth + 1);
                ws();
                if (consume(','))
                    continue;
                if (consume(']'))
                    return;
                fail("expected , or ]");
            }
        default: readNumber(); return;
        }
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    unsigned readHex4() {
        if (m_end - m_p < 4)
            fail("malformed \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                fail("malformed \\u escape");
            v = v << 4 | unsigned(h);
        }
        m_p += 4;
        return v;
    }

    static void appendUtf8(std::string &out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Reads a string at the current '"': a view into the answer itself when
    // it holds no escape (nearly always), else its decoded text in `scratch`.
    std::string_view readStringView(std::string &scratch) {
        const char *start = m_p + 1;
        const char *q = start;
        unsigned high = 0; // any byte above 0x7F: only then is there UTF-8 to check
        while (q < m_end) {
            const auto c = static_cast<unsigned char>(*q);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            high |= c;
            ++q;
        }
        if (q < m_end && *q == '"') {
            if ((high & 0x80) && !isValidUtf8(reinterpret_cast<const unsigned char *>(start), std::size_t(q - start)))
                badText();
            m_p = q + 1;
            return std::string_view(start, std::size_t(q - start));
        }
        scratch.clear();
        readString(&scratch);
        return scratch;
    }

    // Reads a string at the current '"' into `out` (when given), checking
    // escapes, control characters and strict UTF-8.
    void readString(std::string *out) {
        ++m_p; // the opening quote
        while (true) {
            const char *run = m_p;
            while (m_p < m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                ++m_p;
            }
            if (!isValidUtf8(reinterpret_cast<const unsigned char *>(run), std::size_t(m_p - run)))
                badText();
            if (out)
                out->append(run, std::size_t(m_p - run));
            if (m_p >= m_end)
                fail("unterminated JSON string");
            const char c = *m_p++;
            if (c == '"')
                return;
            if (c != '\\')
                fail("control character in a JSON string");
            if (m_p >= m_end)
                fail("unterminated JSON string");
            const char e = *m_p++;
            char plain = 0;
            switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                unsigned cp = readHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high half pairs only with the escape right after it;
                    // otherwise it stands alone and that escape is read afresh.
                    const char *next = m_p;
                    unsigned low = 0;
                    if (consume('\\') && consume('u'))
                        low = readHex4();
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        m_p = next;
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                if (out)
                    appendUtf8(*out, cp);
                continue;
            }
            default: fail("malformed escape in a JSON string");
            }
            if (out)
                *out += plain;
        }
    }

    const char *m_p;
    const char *m_end;
    std::size_t m_dropped = 0;
    bool m_inComment = false;
    bool m_badText = false;
    std::string m_pText, m_mText, m_keyText, m_scalarText;
    SourceCache m_sources;
};

} // namespace

Danmaku Danmaku::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw DanmakuFormatError("comment is not an object");
    std::string_view p;
    std::string_view mText;
    const std::string_view *m = nullptr;
    if (auto it = json.find("p"); it != json.end()) {
        if (!it->is_string())
            throw DanmakuFormatError("\"p\" is not a text");
        p = it->get_ref<const std::string &>();
    }
    if (auto it = json.find("m"); it != json.end()) {
        if (!it->is_string())
            throw DanmakuFormatError("\"m\" is not a text");
        mText = it->get_ref<const std::string &>();
        m = &mText;
    }
    QString cid;
    if (auto it = json.find("cid"); it != json.end())
        cid = scalarText(*it);
    return makeDanmaku(p, m, std::move(cid), nullptr);
}

std::vector<Danmaku> parseDanmakuComments(const QByteArray &body, std::size_t *dropped) {
    const char *end = body.constData() + body.size();
    CommentsReader reader(skipUtf8Bom(body.constData(), end), end);
    std::vector<Danmaku> out = reader.read();
    if (dropped)
        *dropped = reader.dropped();
    return out;
}

QString Danmaku::toString() const {
    return QStringLiteral("Danmaku{cid: %1, time: %2, type: %3, source: %4, message: %5}")
        .arg(cid, QString::number(time), QString::number(type), source, message);
}

} // namespace noxa

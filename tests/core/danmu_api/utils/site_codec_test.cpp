/*
 * Feeds hand-written answers to the site codecs and the in-place JSON reader and compares the
 * results with fixed values or with a second reader of the same bytes. The codec cases follow an
 * answer from its wrapper (JSONP, script text, compression) through decoding to single values such
 * as texts, colours and modes, and then cover building and checking URLs. The JSON cases parse a
 * text into a document, walk it from its root and read values on demand. Input that cannot be read
 * shows up as an empty result, an exception or a fallback such as white, depending on the helper.
 * The cases share no state, so they can run in any order.
 */
#include "core/api/danmaku_model.h"
#include "core/api/models/json_read.h"
#include "core/danmu_api/models/danmu_comment.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/site_codec.h"
#include "core/utils/guarded_json.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace noxa;
using namespace noxa::site;

namespace {

// Compresses in a single call: deflateBound gives an upper limit for the output, so one deflate
// with Z_FINISH has room to end the stream. In zlib, windowBits 15 writes a zlib wrapper and 15 +
// 16 a gzip one.
QByteArray deflateWith(const QByteArray &data, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    // The const is cast away because zlib may declare next_in as a plain pointer; deflate only
    // reads from it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written; otherwise
    // zero bytes would trail the stream.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace

// The second case has brackets inside its payload, so the cut must fall at the outer pair:
// stopping at the first ")" would leave {"f":"(x. In ")(" the closing bracket comes before the
// opening one, which is no call, and the text comes back whole.
TEST(SiteCodec, JsonpPayloadOrWholeText) {
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {"cb({\"a\":1});", "{\"a\":1}"},
        {"jQuery12_3({\"f\":\"(x)\"})", "{\"f\":\"(x)\"}"},
        {"{\"a\":1}", "{\"a\":1}"},
        {"cb()", "cb()"},   // nothing between: decoded whole, and fails there
        {"cb(1)", "1"},
        {")(", ")("},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unwrapJsonp(c.in), c.out) << c.in.constData();
}

// A UTF-8 byte order mark before an answer is nothing to every reader of
// outside JSON alike; anywhere else it is not JSON.
TEST(SiteCodec, EveryJsonReaderPassesOverALeadingByteOrderMark) {
    const QByteArray json = R"j({"count": 1, "comments": [{"cid": 7, "p": "1,1,25,255", "m": "x(y)"}]})j";
    const QByteArray marked = "\xEF\xBB\xBF" + json;
    // With two marks the first is passed over and the second is left standing in front of the
    // value, where it is an error.
    const QByteArray inside = "\xEF\xBB\xBF\xEF\xBB\xBF" + json;
    // The view owns no bytes, so the arrays it looks at are locals that outlive the documents read
    // from them.
    const auto view = [](const QByteArray &b) { return std::string_view(b.constData(), std::size_t(b.size())); };

    const auto doc = JsonDocument::parse(view(marked));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root()["comments"].elements().at(0)["m"].text(), "x(y)");
    EXPECT_FALSE(JsonDocument::parse(view(inside)));

    EXPECT_EQ(json::parseGuarded(view(marked)), json::parseGuarded(view(json)));
    // This reader reports bad text by throwing, while JsonDocument::parse gives an empty result
    // for the same bytes.
    EXPECT_THROW(json::parseGuarded(view(inside)), JsonParseError);
    EXPECT_EQ(parseJsonLenient(marked), parseJsonLenient(json));
    EXPECT_EQ(parseGuardedJson(marked), parseGuardedJson(json));

    const std::vector<Danmaku> comments = parseDanmakuComments(marked);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].message, "x(y)");
    EXPECT_THROW(parseDanmakuComments(inside), DanmakuFormatError);

    // A JSONP answer with the mark before its callback, and plain JSON with
    // brackets in a text, each keep their payload.
    EXPECT_EQ(unwrapJsonp("\xEF\xBB\xBF" "cb(" + json + ");"), json);
    // The literals are split after the mark because a hex escape takes in each hex digit that
    // follows: written together with "cb(", the "c" and "b" would become part of \xBF.
    EXPECT_EQ(unwrapJsonp("\xEF\xBB\xBF" "[1]"), "[1]");
}

TEST(SiteCodec, ScriptJsonIsCutAtItsBalancedEnd) {
    // The value of "a" is }]"{ with its quote escaped. A scan that counted brackets inside
    // strings, or took the escaped quote for the end of the string, would cut at the wrong place.
    const QByteArray html = "<script>window.__DATA__ = {\"a\":\"}]\\\"{\",\"b\":[1,{\"c\":2}]};var x={};</script>";
    EXPECT_EQ(extractScriptJson(html, "window.__DATA__"), QByteArray("{\"a\":\"}]\\\"{\",\"b\":[1,{\"c\":2}]}"));
    // An array is taken as well as an object, and the space and semicolon after its last bracket
    // are left out.
    EXPECT_EQ(extractScriptJson("x = [1,[2]] ;", "x"), QByteArray("[1,[2]]"));
    EXPECT_FALSE(extractScriptJson(html, "window.__NONE__"));
    EXPECT_FALSE(extractScriptJson("x = {\"a\":[1}", "x"));    // crossed brackets
    EXPECT_FALSE(extractScriptJson("x = {\"a\":1", "x"));      // never closed
    EXPECT_FALSE(extractScriptJson("x = foo({})", "x"));       // not a literal
}

// One function reads both wrappers with no hint from the caller. Failure is an empty result, so a
// stream that breaks off halfway does not hand out the part already inflated.
TEST(SiteCodec, InflatesZlibAndGzipAndRejectsBrokenStreams) {
    const QByteArray xml = QByteArray("<danmu>").repeated(1000);
    EXPECT_EQ(inflateZlib(deflateWith(xml, 15)), xml);
    EXPECT_EQ(inflateZlib(deflateWith(xml, 15 + 16)), xml); // gzip wrapper
    const QByteArray z = deflateWith(xml, 15);
    EXPECT_FALSE(inflateZlib(z.left(z.size() / 2)));         // truncated
    EXPECT_FALSE(inflateZlib(xml));                          // not compressed at all
    EXPECT_FALSE(inflateZlib({}));
    QByteArray corrupt = z;
    // Flips four bits of one byte in the middle, leaving the length and the header as they were.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    // Asks only that the damaged stream does not yield the original text; no result and a
    // different result both pass.
    EXPECT_FALSE(inflateZlib(corrupt) == xml);
    // A small bomb: 16 MB of zeros fails against a 1 MB cap instead of growing.
    const QByteArray bomb = deflateWith(QByteArray(16 * 1024 * 1024, '\0'), 15);
    // The second argument caps the inflated size. Deflate packs zeros at about a thousand to one,
    // so the size of the input alone gives no warning of the 16 MB behind it.
    EXPECT_FALSE(inflateZlib(bomb, 1024 * 1024));
}

TEST(SiteCodec, StrictUtf8) {
    EXPECT_EQ(decodeUtf8Strict("弹幕"), QStringLiteral("弹幕"));
    // An overlong form of "/": two bytes for a character that must be written in one.
    EXPECT_FALSE(decodeUtf8Strict("\xC0\xAF"));
    // The first two bytes of a three-byte character, with the last one missing.
    EXPECT_FALSE(decodeUtf8Strict("\xE5\xBC"));
    EXPECT_FALSE(decodeUtf8Strict("\xB5\xAF\xC4\xBB")); // GBK bytes
}

TEST(SiteCodec, FlatXmlTags) {
    // Only "a", the empty element and "e" count. A tag with an attribute, one holding another tag,
    // one in other case and one never closed are each passed over without stopping the search for
    // the next.
    const QString xml = QStringLiteral("<list><content>a</content><content x=\"1\">b</content>"
                                       "<content>c<b/></content><Content>d</Content><content></content>"
                                       "<content>e</content><content>unclosed");
    QStringList got;
    for (auto v : extractXmlTags(xml, u"content"))
        got << v.toString();
    EXPECT_EQ(got, QStringList({"a", "", "e"}));
    // An empty name finds nothing here, even though the text holds a tag.
    EXPECT_TRUE(extractXmlTags(u"<a>", u"").isEmpty());
}

// The result list has one slot for each wanted name, in the order the names are given, and each
// slot keeps its texts in document order.
TEST(SiteCodec, SeveralFlatXmlTagsInOnePass) {
    // Wanted names beside unwanted ones with the same first letter or
    // length, texts longer than a block of sixteen, stray "<" and ">".
    const std::string xml = "<list><contentId>1</contentId><content>first text, longer than sixteen bytes</content>"
                            "<color>ff0000</color><colour>x</colour><<content>second</content><uid>7</uid>"
                            "<cont>no</cont><content>third<i/></content>>< content>no</content><u>y</u>"
                            "<color>00ff00</color><uid>8</uid><content></content><content>unclosed";
    // The slots hold views, which own no bytes, so the text stays in a local for as long as they
    // are read.
    std::vector<std::vector<std::string_view>> found;
    collectXmlTags(xml, {"content", "color", "uid"}, found);
    using L = std::vector<std::string_view>;
    // In "<<content>" the second "<" opens the tag, so "second" counts. "third" is dropped for the
    // tag inside it, "< content>" is no tag because of its space, and the last one is never
    // closed.
    EXPECT_EQ(found[0], (L{"first text, longer than sixteen bytes", "second", ""}));
    EXPECT_EQ(found[1], (L{"ff0000", "00ff00"}));
    EXPECT_EQ(found[2], (L{"7", "8"}));
    // The same list is used again: it then holds only the new texts, so a call replaces what an
    // earlier one left. Here an empty name does match "<>x</>", unlike in extractXmlTags.
    collectXmlTags("<>x</><a>y</a>", {"", "a"}, found);
    EXPECT_EQ(found[0], (L{"x"}));
    EXPECT_EQ(found[1], (L{"y"}));
}

TEST(SiteCodec, EntitiesAreDecodedOnce) {
    EXPECT_EQ(decodeXmlEntities(u"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;"), "a & b <c> \"d\" 'e'");
    // The text made by decoding &amp; is not looked at again; a second pass would turn &lt; into
    // "<".
    EXPECT_EQ(decodeXmlEntities(u"&amp;lt;"), "&lt;");
    // Entities outside the known set, a lone "&" and one cut short stay as written. &#39; is
    // decoded above, but &#60; is not.
    EXPECT_EQ(decodeXmlEntities(u"&nbsp; &#60; & &am"), "&nbsp; &#60; & &am");
    // An entity-bomb document is read as plain text: nothing is expanded.
    const QString bomb = QStringLiteral("<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><content>&b;</content>");
    EXPECT_EQ(decodeXmlEntities(extractXmlTags(bomb, u"content").value(0)), "&b;");
}

TEST(SiteCodec, Colours) {
    EXPECT_EQ(colorFromHex(u"#ff0000"), QColor(255, 0, 0));
    EXPECT_EQ(colorFromHex(u"00ff00"), QColor(0, 255, 0));
    // Eight digits are read with alpha first: 80 is the alpha and 11, 22, 33 are red, green and
    // blue, while QColor takes alpha last.
    EXPECT_EQ(colorFromHex(u"80112233"), QColor(0x11, 0x22, 0x33, 0x80));
    // An empty or unreadable colour becomes white instead of an error.
    EXPECT_EQ(colorFromHex(u""), QColor(Qt::white));
    EXPECT_EQ(colorFromHex(u"#zz0000"), QColor(Qt::white));
    // Text and UTF-8 bytes give the same colour.
    for (const char *hex : {"#ff0000", "ff#00#00", "80112233", "12", "", "#", "ff00zz", "ffffffffffffffff12345678",
                            "0000000000000000ff", "é12345", "FfAa09"})
        EXPECT_EQ(colorFromHex(std::string_view(hex)), colorFromHex(QString::fromUtf8(hex))) << hex;
    // Only the low 24 bits count: the leading 0x12 is dropped and the colour stays opaque.
    EXPECT_EQ(colorFromRgb(0x12FF8040), QColor(0xFF, 0x80, 0x40));
    EXPECT_EQ(colorFromText("#ffffff"), QColor(Qt::white));
    EXPECT_EQ(colorFromText("#00ff00"), QColor(0, 255, 0));
    // Without "#" or "0x" the text is a decimal number: 255 is 0x0000FF, which is blue and not a
    // short hex form.
    EXPECT_EQ(colorFromText("255"), QColor(0, 0, 255));
    EXPECT_EQ(colorFromText("0xFF0000"), QColor(255, 0, 0));
    EXPECT_EQ(colorFromText("blue"), QColor(Qt::white));
    EXPECT_EQ(colorFromText("#"), QColor(Qt::white));
}

// The word is looked for inside the text and without regard to case, so "POSITION_BOTTOM" gives 4.
// Text with neither word falls back to 1, the mode of "scroll".
TEST(SiteCodec, PositionWords) {
    EXPECT_EQ(modeFromPositionText("Top"), 5);
    EXPECT_EQ(modeFromPositionText("POSITION_BOTTOM"), 4);
    EXPECT_EQ(modeFromPositionText("scroll"), 1);
    // UTF-8 bytes give what the text gives.
    for (const char *position : {"Top", "xTOPx", "BOTTOM top", "bottom", "boTTom", "", "to p", "tóp", "ｔｏｐ", "ſtop", "bottoM"})
        EXPECT_EQ(modeFromPositionUtf8(position), modeFromPositionText(QString::fromUtf8(position))) << position;
    EXPECT_EQ(modeFromPositionText(""), 1);
}

TEST(SiteCodec, UriComponentsAndRawQueries) {
    // A space becomes %20 and not "+", and "é" becomes its two UTF-8 bytes, C3 A9. The marks from
    // "!" to "." at the end stay as they are.
    EXPECT_EQ(encodeUriComponent("a b&c=d/é!~*'()-_."), "a%20b%26c%3Dd%2F%C3%A9!~*'()-_.");
    // Pairs keep their given order, and an empty value still writes its "=".
    EXPECT_EQ(encodeUriQuery({{"k", "v 1"}, {"e", ""}, {"ad", "{\"r\":1}"}}), "k=v%201&e=&ad=%7B%22r%22%3A1%7D");
    // The base ends in a slash and the path starts with one, but the result has just one between
    // them. The query is already encoded and must go in untouched: encoding it again would turn
    // %20 into %2520.
    const QUrl url = buildUrlWithRawQuery("http://127.0.0.1:8080/prefix/", "/a/b", "x=%20y&z=(1)");
    EXPECT_EQ(url.toEncoded(), "http://127.0.0.1:8080/prefix/a/b?x=%20y&z=(1)");
}

TEST(SiteCodec, PathSegmentsAndHosts) {
    EXPECT_TRUE(isDigits(u"0123"));
    // Empty text does not count as digits, so a caller needs no separate check for it.
    EXPECT_FALSE(isDigits(u""));
    EXPECT_FALSE(isDigits(u"12a"));
    EXPECT_TRUE(isPlainPathSegment(u"t0012abc.json"));
    // Each of these would change the path or break the line it stands in: no name at all, the two
    // dot names, either kind of slash, and a control character.
    for (const char16_t *bad : {u"", u".", u"..", u"a/b", u"a\\b", u"a\nb"})
        EXPECT_FALSE(isPlainPathSegment(bad));
    // The "%" is encoded too, so text that already holds escapes comes out encoded a second time.
    EXPECT_EQ(encodePathSegment("a/b?c%"), "a%2Fb%3Fc%25");

    const QStringList hosts = {"https://pcw-api.example.com", "http://127.0.0.1:4567"};
    EXPECT_TRUE(isOnHosts(QUrl("https://pcw-api.example.com/x?y=1"), hosts));
    // Host names compare without regard to case.
    EXPECT_TRUE(isOnHosts(QUrl("http://PCW-API.example.com/x"), hosts));
    EXPECT_TRUE(isOnHosts(QUrl("http://127.0.0.1:4567/v"), hosts));
    // The port must match as well: 4568 is not the listed 4567.
    EXPECT_FALSE(isOnHosts(QUrl("http://127.0.0.1:4568/v"), hosts));
    EXPECT_FALSE(isOnHosts(QUrl("file:///etc/passwd"), hosts));
    EXPECT_FALSE(isOnHosts(QUrl("https://evil.example.com/"), hosts));
    // The whole host is compared. A test on the start of the text would let this one through,
    // since it begins with a listed host.
    EXPECT_FALSE(isOnHosts(QUrl("https://pcw-api.example.com.evil.net/"), hosts));
}

// The digits differ from run to run, so only their number and kind can be checked.
TEST(SiteCodec, RandomDigits) {
    const QString d = randomDigits(16);
    EXPECT_EQ(d.size(), 16);
    EXPECT_TRUE(isDigits(d));
}

TEST(SiteJsonView, ReadsCheckedTextInPlace) {
    // The name "a" stands twice, so the 7 at the end hides the object before it; that object is
    // parsed as a text of its own further down to reach its list.
    const std::string text =
        R"( {"a":{"b":[1,-2.5e1,"x\"y\u00e9\ud83d\ude00",true,null,{}]},"a2":"\ud800","n":18446744073709551616,"a":7} )";
    const auto doc = site::JsonDocument::parse(text);
    ASSERT_TRUE(doc);
    const auto root = doc->root();
    EXPECT_EQ(root["a"].integer(), 7); // the last of a name wins
    // Looking up a name in an absent value gives another absent value, so lookups can be chained
    // without a check at each step.
    EXPECT_TRUE(root["missing"]["deeper"].isAbsent());
    // Half of a surrogate pair is no character; it reads as the replacement character and does not
    // fail the parse.
    EXPECT_EQ(root["a2"].text(), QString(QChar(QChar::ReplacementCharacter)));
    // The number is 2 to the power of 64, beyond qint64, and is held at the largest value instead
    // of wrapping to 0.
    EXPECT_EQ(root["n"].integer(), std::numeric_limits<qint64>::max());

    const std::string inner = R"({"b":[1,-2.5e1,"x\"y\u00e9\ud83d\ude00",true,null,{}]})";
    const auto innerDoc = site::JsonDocument::parse(inner);
    const auto list = innerDoc->root()["b"].elements();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].integer(), 1);
    // An exponent rules out an integer even where the value is whole: -2.5e1 is -25, but only
    // real() gives it. text() prints the value, hence "-25.0" and not the source spelling.
    EXPECT_FALSE(list[1].integer());
    EXPECT_EQ(list[1].real(), -25.0);
    EXPECT_EQ(list[1].text(), "-25.0");
    EXPECT_EQ(list[2].text(), QString::fromUtf8("x\"yé😀"));
    EXPECT_EQ(list[3].text(), "true");
    // A null counts as missing and has no text, while true and numbers do give one.
    EXPECT_TRUE(list[4].isMissing());
    EXPECT_FALSE(list[4].text());
    EXPECT_TRUE(list[5].isObject());

    // Besides broken structure this covers a leading zero, a point with no digit after it, a raw
    // control byte, an unknown escape, text after the value and invalid UTF-8.
    for (const char *bad : {"", "{", "{\"a\":}", "[1,]", "{\"a\" 1}", "01", "1.", "\"\x01\"", "\"\\x\"", "[1] x",
                            "{\"a\":tru}", "\"\xC0\xAF\"", "nan"})
        EXPECT_FALSE(site::JsonDocument::parse(bad)) << bad;
    // Nesting is bounded, without recursion.
    const std::string deep(100000, '[');
    // The brackets are balanced, so only the depth can be the reason for refusing this text; 200
    // levels must still pass.
    const std::string deepText = deep + std::string(100000, ']');
    EXPECT_FALSE(site::JsonDocument::parse(deepText));
    const std::string ok(200, '[');
    const std::string okText = ok + std::string(200, ']');
    EXPECT_TRUE(site::JsonDocument::parse(okText));
}

TEST(SiteJsonView, TextsDecodeAsUtf8Does) {
    // The reader decodes checked text itself; it must agree with Qt's decoder.
    for (const std::string &body : {std::string(""), std::string("plain ascii text, longer than eight"), std::string("第12条弹幕 hello 这是"),
                                   std::string("\xEF\xBB\xBF" "bom"), std::string("é ß \xF0\x9F\x98\x80 end"),
                                   std::string("\xF4\x8F\xBF\xBF"), std::string("\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF")}) {
        // The first string has no escape; the second joins two copies of the body with one, so the
        // text is decoded in two runs. For the body with the mark, both runs lose it and the
        // second string reads "bom", newline, "bom".
        const std::string text = "[\"" + body + "\",\"" + body + "\\n" + body + "\"]";
        const auto doc = JsonDocument::parse(text);
        ASSERT_TRUE(doc) << body;
        const auto list = doc->root().elements();
        EXPECT_EQ(list[0].text(), QString::fromUtf8(body.data(), qsizetype(body.size())));
        // Each run between escapes decodes alone (a leading byte order mark goes each time).
        const QString run = QString::fromUtf8(body.data(), qsizetype(body.size()));
        EXPECT_EQ(list[1].text(), run + u'\n' + run);
    }
    // Bad UTF-8 is refused wherever it stands: in keys, in values split by
    // escapes, and outside strings.
    for (const char *bad : {"[\"\xED\xA0\x80\"]", "[\"\xE4\xB8\"]", "{\"\xFF\":1}", "[\"ok\\n\xC3\"]", "[1,\xC3\xA9]",
                            "[\"\xF4\x90\x80\x80\"]", "[\"abcdefgh\xE0\x80\x80\"]"})
        EXPECT_FALSE(JsonDocument::parse(bad)) << bad;
}

TEST(SiteJsonView, NestedContainersAndManyMembers) {
    // Containers of every depth among siblings: each one is stepped over
    // whole, and the members after it still read.
    const std::string text = R"({"a":[{"b":[[],{"c":[1]}],"d":2},[],{"e":{}}],"f":{"g":[3,[4]]},"h":"z"})";
    const auto doc = JsonDocument::parse(text);
    ASSERT_TRUE(doc);
    const auto root = doc->root();
    const auto a = root["a"].elements();
    ASSERT_EQ(a.size(), 3u);
    // raw() gives the exact slice of the source, from the opening bracket to its match.
    EXPECT_EQ(a[0].raw(), R"({"b":[[],{"c":[1]}],"d":2})");
    EXPECT_EQ(a[0]["d"].integer(), 2);
    EXPECT_EQ(a[0]["b"].elements()[1]["c"].elements()[0].integer(), 1);
    EXPECT_EQ(a[1].raw(), "[]");
    EXPECT_TRUE(a[2]["e"].isObject());
    EXPECT_EQ(root["f"]["g"].elements()[1].elements()[0].integer(), 4);
    EXPECT_EQ(root["h"].text(), "z");

    // More members than are kept in place; the last of a name still wins.
    std::string wide = "{";
    // Writes k0 to k39, each with its own number. The comma after the last one is needed because
    // two repeated names follow.
    for (int i = 0; i < 40; ++i)
        wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += "\"k3\":{\"x\":[1]},\"k30\":\"last\"}";
    const auto wideDoc = JsonDocument::parse(wide);
    ASSERT_TRUE(wideDoc);
    const JsonFields fields(wideDoc->root());
    // The reads below go through the copy, so copying must carry over members beyond those kept in
    // place.
    const JsonFields copy = fields;
    EXPECT_EQ(copy["k0"].integer(), 0);
    EXPECT_EQ(copy["k15"].integer(), 15);
    EXPECT_EQ(copy["k16"].integer(), 16);
    EXPECT_EQ(copy["k39"].integer(), 39);
    // The later k3 is an object and replaces the number 3, so the kind of a value may change with
    // the repeat.
    EXPECT_EQ(copy["k3"]["x"].elements()[0].integer(), 1);
    EXPECT_EQ(copy["k30"].text(), "last");
    EXPECT_TRUE(copy["k40"].isAbsent());

    // Integers at the edges of the direct read.
    const auto nums = JsonDocument::parse(R"([-0, 999999999999999999, -999999999999999999, 9223372036854775807,
        -9223372036854775809, 12.0, 1e2, -7])");
    // The fifth number is one below the smallest qint64 and is held at that limit. 12.0 and 1e2
    // are whole in value but give no integer, because of the point and the exponent.
    ASSERT_TRUE(nums);
    const auto n = nums->root().elements();
    EXPECT_EQ(n[0].integer(), 0);
    EXPECT_EQ(n[1].integer(), 999999999999999999LL);
    EXPECT_EQ(n[2].integer(), -999999999999999999LL);
    EXPECT_EQ(n[3].integer(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(n[4].integer(), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(n[5].integer());
    EXPECT_FALSE(n[6].integer());
    EXPECT_EQ(n[7].integer(), -7);
}

TEST(SiteJsonView, LongStringsWithEscapesAtEveryOffset) {
    // Escapes, controls and bad bytes at each place in and around a block of
    // sixteen: texts read back as UTF-8 and as QString alike, and every fault
    // is refused wherever it stands.
    const std::string pad = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The pad has 36 characters, so offsets 0 to 33 put the escape at each place of two blocks of
    // sixteen and just past them, with text still following.
    for (std::size_t at = 0; at <= 33; ++at) {
        for (const std::string escape : {"\\\"", "\\\\", "\\/", "\\n", "\\u00e9", "\\ud83d\\ude00", "\\ud800", "é"}) {
            const std::string body = pad.substr(0, at) + escape + pad.substr(at);
            const std::string text = "{\"k\":\"" + body + "\",\"n\":1}";
            const auto doc = JsonDocument::parse(text);
            ASSERT_TRUE(doc) << text;
            std::string scratch;
            // The decoded bytes may lie in scratch, so it must outlive the view and must not be
            // changed while the view is read.
            const auto bytes = doc->root()["k"].utf8(scratch);
            ASSERT_TRUE(bytes) << text;
            EXPECT_EQ(QString::fromUtf8(bytes->data(), qsizetype(bytes->size())), doc->root()["k"].text()) << text;
            // Reading the next member shows that the end of the string was found at the right
            // quote, even when the escape is itself a quote.
            EXPECT_EQ(doc->root()["n"].integer(), 1) << text;
        }
        // A raw control byte, an unknown escape, a bad hex digit, a lead byte without its
        // follower, and a surrogate written as UTF-8.
        for (const std::string fault : {"\x01", "\\x", "\\u12g", "\xC3", "\xED\xA0\x80"}) {
            const std::string text = "[\"" + pad.substr(0, at) + fault + pad.substr(at) + "\"]";
            EXPECT_FALSE(JsonDocument::parse(text)) << at << " " << fault;
        }
    }
    const auto doc = JsonDocument::parse(R"(["plain",1])");
    std::string scratch;
    EXPECT_EQ(doc->root().elements()[0].utf8(scratch), "plain");
    // utf8() answers for strings only: the number 1 gives nothing here, though text() would print
    // a number.
    EXPECT_FALSE(doc->root().elements()[1].utf8(scratch));
}

// Each id is the index before sorting, so the joined ids show where each comment went. In the last
// case the times become -1, 0, 1, 1, 2, 2, infinity: the equal ones keep 1 before 3 and 0 before
// 2.
TEST(DanmuComments, SortByTimeKeepsTheOrderOfEqualTimes) {
    const auto sorted = [](std::vector<double> times) {
        std::vector<DanmuComment> comments;
        for (std::size_t i = 0; i < times.size(); ++i) {
            DanmuComment c;
            c.time = times[i];
            c.id = QString::number(i);
            comments.push_back(c);
        }
        sortByTime(comments);
        QStringList ids;
        for (const auto &c : comments)
            ids << c.id;
        return ids.join(u',');
    };
    EXPECT_EQ(sorted({}), "");
    EXPECT_EQ(sorted({1, 2, 2, 3}), "0,1,2,3");
    EXPECT_EQ(sorted({3, 2, 1, 0}), "3,2,1,0");
    EXPECT_EQ(sorted({2, 1, 2, 1, -1, std::numeric_limits<double>::infinity(), 0}), "4,6,1,3,0,2,5");
}

TEST(SiteJsonView, TimesWrittenShortestAreCopiedAsPrinted) {
    // Whatever a site's JSON writer prints for a time, a copied text must be
    // exactly what printing the value gives.
    std::vector<double> times;
    // Six values a round make 120000 times of many sizes and digit counts.
    for (int i = 0; i < 20000; ++i)
        times.insert(times.end(), {i * 0.3, i * 0.37, i * 0.1 + 0.05, i * 1234.5678, 1.0 / (i + 1) + i, i * 7.77e9 + 0.25});
    times.insert(times.end(), {1e14 + 0.5, 99999999999999.9, 123456789012345.6, 0.5, 1.0000000000001, 2.5e-7 + 1});
    int copied = 0;
    for (const double t : times) {
        const std::string written = nlohmann::json(t).dump();
        // Texts the check refuses are outside the promise being tested: only an accepted one must
        // equal the printed value.
        if (!isShortestDecimal(written))
            continue;
        ++copied;
        EXPECT_EQ(QString::fromStdString(written), realText(t)) << written;
    }
    // Without this the loop would pass even if the check refused everything and nothing was
    // compared.
    EXPECT_GT(copied, 50000);
    // Some ordinary decimals, such as 0.5 and -1.5, are refused too, so a refusal does not mean
    // that the text is malformed.
    for (const char *other : {"12", "12.0", "12.50", "0.5", "-1.5", "1e5", "1.5e5", "1234567890123456.5", "\"1.5\"", "1..5", ""})
        EXPECT_FALSE(isShortestDecimal(other)) << other;
}

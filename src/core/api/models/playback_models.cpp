/*
 * Turns the server's answer to a playback request into media sources with their streams, then
 * serves those streams by type and the headers for fetching a source. One reader template for each
 * record takes both JSON forms: a parsed tree wrapped in TreeNode, or simdjson's document node.
 * PlaybackInfo::fromJson walks the tree and reads each source, and each source reads its own
 * streams. A wrongly typed member throws, and the nearest list loop catches it, so a bad stream is
 * dropped from its source and a bad source from the answer.
 */
#include "core/api/models/playback_models.h"

#include "core/api/models/json_dom.h"

#include "core/logging/app_logger.h"

namespace noxa {

using namespace json;

namespace {

// An empty "Type" falls back to "type" just as a missing one does, which eitherKey would not do.
// The fallback is taken in its text form, so a value there that is not a string becomes text
// instead of failing the read.
template <typename O>
QString normaliseStreamType(const O &obj) {
    QString t = node::textValue(obj.member("Type"), "Type");
    if (t.isEmpty()) {
        if (const auto lower = node::present(obj, "type"); lower.present())
            t = lower.textForm();
    }
    if (t.isEmpty())
        return t;
    // Most streams already read "Video", "Audio", "Subtitle": keep the text.
    bool asIs = true;
    // Stops at the first character that breaks the pattern of one capital followed by lower case.
    // "Video" passes and is returned untouched; "VIDEO" fails at its second letter and "video" at
    // its first, and both end as "Video". A character outside ASCII also fails, which leaves its
    // case to Qt below.
    for (qsizetype i = 0; i < t.size() && asIs; ++i) {
        const char16_t c = t[i].unicode();
        asIs = c < 0x80 && (i == 0 ? !(c >= 'a' && c <= 'z') : !(c >= 'A' && c <= 'Z'));
    }
    if (asIs)
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

template <typename V>
MediaStream readMediaStream(const V &v) {
    // Static, so the set is built once and not for every stream. It names both spellings of each
    // member read below.
    static const KeySet keys{"Index", "index", "Type", "type", "Codec", "codec", "Language", "language",
                             "DisplayLanguage", "displayLanguage", "DisplayTitle", "displayTitle", "IsDefault",
                             "isDefault", "IsInterlaced", "isInterlaced", "Width", "width", "Height", "height",
                             "Channels", "channels", "IsExternal", "isExternal", "DeliveryUrl", "deliveryUrl",
                             "DeliveryMethod", "deliveryMethod"};
    using namespace json::node;
    const auto o = objectView(v, keys);
    MediaStream s;
    const auto idx = optIntValue(eitherKey(o, "Index", "index"), "Index");
    // The server's integer is 64 bits wide and the field is an int, so the range is checked before
    // the cast: 2147483648 throws instead of turning into another index. A missing index keeps the
    // field's default of 0.
    if (idx) {
        if (*idx < std::numeric_limits<int>::min() || *idx > std::numeric_limits<int>::max())
            throw JsonTypeError("JSON integer of \"Index\" is out of range");
        s.index = int(*idx);
    }
    s.type = normaliseStreamType(o);
    s.codec = optTextValue(eitherKey(o, "Codec", "codec"), "Codec");
    s.language = optTextValue(eitherKey(o, "Language", "language"), "Language");
    s.displayLanguage = optTextValue(eitherKey(o, "DisplayLanguage", "displayLanguage"), "DisplayLanguage");
    s.displayTitle = optTextValue(eitherKey(o, "DisplayTitle", "displayTitle"), "DisplayTitle");
    s.isDefault = optFlagValue(eitherKey(o, "IsDefault", "isDefault"), "IsDefault");
    s.isInterlaced = optFlagValue(eitherKey(o, "IsInterlaced", "isInterlaced"), "IsInterlaced");
    s.width = optIntValue(eitherKey(o, "Width", "width"), "Width");
    s.height = optIntValue(eitherKey(o, "Height", "height"), "Height");
    s.channels = optIntValue(eitherKey(o, "Channels", "channels"), "Channels");
    s.isExternal = optFlagValue(eitherKey(o, "IsExternal", "isExternal"), "IsExternal");
    s.deliveryUrl = optTextValue(eitherKey(o, "DeliveryUrl", "deliveryUrl"), "DeliveryUrl");
    s.deliveryMethod = optTextValue(eitherKey(o, "DeliveryMethod", "deliveryMethod"), "DeliveryMethod");
    return s;
}

template <typename V>
MediaSource readMediaSource(const V &v) {
    static const KeySet keys{"Id", "id", "Name", "name", "Path", "path", "Container", "container", "Size", "size",
                             "MediaStreams", "mediaStreams", "Protocol", "protocol", "SupportsDirectPlay",
                             "supportsDirectPlay", "SupportsDirectStream", "supportsDirectStream",
                             "RequiredHttpHeaders"};
    using namespace json::node;
    const auto o = objectView(v, keys);
    MediaSource s;
    s.id = textValue(eitherKey(o, "Id", "id"), "Id");
    s.name = textValue(eitherKey(o, "Name", "name"), "Name");
    s.path = optTextValue(eitherKey(o, "Path", "path"), "Path");
    s.container = optTextValue(eitherKey(o, "Container", "container"), "Container");
    s.size = optIntValue(eitherKey(o, "Size", "size"), "Size");
    // Anything but an array leaves mediaStreams absent, while an empty array gives a list that is
    // present and empty.
    if (const auto streams = eitherKey(o, "MediaStreams", "mediaStreams");
        streams.present() && streams.kind() == Kind::Array) {
        QList<MediaStream> list;
        list.reserve(qsizetype(streams.size()));
        streams.forEach([&](const auto &e) {
            // An entry that is not an object is skipped without a warning; an object that fails to
            // read is skipped with one.
            if (e.kind() != Kind::Object)
                return;
            try {
                list.append(readMediaStream(e));
            } catch (const std::exception &ex) {
                AppLogger::emby().warning(QStringLiteral("解析 MediaStream 失败: ") + QString::fromUtf8(ex.what()));
            }
        });
        s.mediaStreams = std::move(list);
    }
    s.protocol = optTextValue(eitherKey(o, "Protocol", "protocol"), "Protocol");
    s.supportsDirectPlay = optFlagValue(eitherKey(o, "SupportsDirectPlay", "supportsDirectPlay"), "SupportsDirectPlay");
    s.supportsDirectStream =
        optFlagValue(eitherKey(o, "SupportsDirectStream", "supportsDirectStream"), "SupportsDirectStream");
    // Read under this one spelling only. Null counts as absent, but any other value that is not an
    // object fails the whole source, so it is not offered without the headers it requires.
    if (const auto h = present(o, "RequiredHttpHeaders"); h.present()) {
        if (h.kind() != Kind::Object)
            throw JsonTypeError("JSON value of \"RequiredHttpHeaders\" is not an object");
        // The tree holds a repeated key once, at its first place, with its last value.
        TextPairs headers;
        h.forEachMember([&](std::string_view key, const auto &value) {
            QString name = detail::toQString(key);
            QString text = value.textForm();
            // With {"A":1,"B":2,"A":3} the second "A" finds the first and overwrites it, giving
            // A=3, B=2. Reading a document node therefore gives the same pairs as reading the
            // tree. The linear search keeps the order, which a sorted map would lose.
            const auto same = std::find_if(headers.begin(), headers.end(), [&](const auto &p) { return p.first == name; });
            if (same != headers.end())
                same->second = std::move(text);
            else
                headers.emplace_back(std::move(name), std::move(text));
        });
        s.requiredHttpHeaders = std::move(headers);
    }
    return s;
}

} // namespace

MediaStream MediaStream::fromJson(const Json &o) { return readMediaStream(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
MediaStream MediaStream::fromJson(const Node &o) {
    return readMediaStream(o);
}
// The template's body is in this source file, so other source files can link to it only through
// this explicit instantiation.
template MediaStream MediaStream::fromJson<json::DomNode>(const json::DomNode &);

MediaSource MediaSource::fromJson(const Json &o) { return readMediaSource(TreeNode(&o)); }
template <std::same_as<json::DomNode> Node>
MediaSource MediaSource::fromJson(const Node &o) {
    return readMediaSource(o);
}
template MediaSource MediaSource::fromJson<json::DomNode>(const json::DomNode &);

// Compares the exact text, which works because normaliseStreamType has already brought the type to
// the form "Video". The result holds copies in the server's order, and is empty both when the list
// is absent and when nothing matches.
QList<MediaStream> MediaSource::streamsOfType(const QString &type) const {
    QList<MediaStream> out;
    if (!mediaStreams)
        return out;
    for (const auto &s : *mediaStreams) {
        if (s.type == type)
            out.append(s);
    }
    return out;
}

// The list starts with our own User-Agent, so a source that requires another one overwrites the
// value but not the position: required Referer=x, User-Agent=y gives User-Agent=y, Referer=x.
TextPairs MediaSource::getHttpHeaders() const {
    TextPairs headers{{QStringLiteral("User-Agent"), QString::fromLatin1(kUserAgent)}};
    if (!requiredHttpHeaders)
        return headers;
    for (const auto &entry : *requiredHttpHeaders) {
        auto it = std::find_if(headers.begin(), headers.end(), [&](const auto &p) { return p.first == entry.first; });
        if (it != headers.end())
            it->second = entry.second;
        else
            headers.push_back(entry);
    }
    return headers;
}

// Only the source list is forgiving. A wrongly typed session id or error code is read outside the
// try block, so its exception reaches the caller and the whole answer fails.
PlaybackInfo PlaybackInfo::fromJson(const Json &o) {
    PlaybackInfo info;
    if (const Json *sources = eitherKey(o, "MediaSources", "mediaSources"); sources && sources->is_array()) {
        info.mediaSources.reserve(qsizetype(sources->size()));
        for (const Json &e : *sources) {
            if (!e.is_object())
                continue;
            try {
                info.mediaSources.append(MediaSource::fromJson(e));
            } catch (const std::exception &ex) {
                AppLogger::emby().warning(QStringLiteral("解析 MediaSource 失败: ") + QString::fromUtf8(ex.what()));
            }
        }
    }
    info.playSessionId = optTextValue(eitherKey(o, "PlaySessionId", "playSessionId"), "PlaySessionId");
    info.errorCode = optTextValue(eitherKey(o, "ErrorCode", "errorCode"), "ErrorCode");
    return info;
}

} // namespace noxa

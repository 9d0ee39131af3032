#include "core/api/models/playback_models.h"

#include "core/logging/app_logger.h"

namespace noxa {

using namespace json;

namespace {

QString normaliseStreamType(const Json &obj) {
    QString t = textValue(member(obj, "Type"), "Type");
    if (t.isEmpty()) {
        if (const Json *lower = present(obj, "type"))
            t = textForm(*lower);
    }
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

} // namespace

MediaStream MediaStream::fromJson(const Json &o) {
    MediaStream s;
    const auto idx = optIntValue(eitherKey(o, "Index", "index"), "Index");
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

MediaSource MediaSource::fromJson(const Json &o) {
    MediaSource s;
    s.id = textValue(eitherKey(o, "Id", "id"), "Id");
    s.name = textValue(eitherKey(o, "Name", "name"), "Name");
    s.path = optTextValue(eitherKey(o, "Path", "path"), "Path");
    s.container = optTextValue(eitherKey(o, "Container", "container"), "Container");
    s.size = optIntValue(eitherKey(o, "Size", "size"), "Size");
    if (const Json *streams = eitherKey(o, "MediaStreams", "mediaStreams"); streams && streams->is_array()) {
        QList<MediaStream> list;
        list.reserve(qsizetype(streams->size()));
        for (const Json &e : *streams) {
            if (!e.is_object())
                continue;
            try {
                list.append(MediaStream::fromJson(e));
            } catch (const std::exception &ex) {
                AppLogger::emby().warning(QStringLiteral("解析 MediaStream 失败: ") + QString::fromUtf8(ex.what()));
            }
        }
        s.mediaStreams = std::move(list);
    }
    s.protocol = optTextValue(eitherKey(o, "Protocol", "protocol"), "Protocol");
    s.supportsDirectPlay = optFlagValue(eitherKey(o, "SupportsDirectPlay", "supportsDirectPlay"), "SupportsDirectPlay");
    s.supportsDirectStream =
        optFlagValue(eitherKey(o, "SupportsDirectStream", "supportsDirectStream"), "SupportsDirectStream");
    if (const Json *h = present(o, "RequiredHttpHeaders")) {
        if (!h->is_object())
            throw JsonTypeError("JSON value of \"RequiredHttpHeaders\" is not an object");
        TextPairs headers;
        for (auto it = h->begin(); it != h->end(); ++it)
            headers.emplace_back(toQString(it.key()), textForm(it.value()));
        s.requiredHttpHeaders = std::move(headers);
    }
    return s;
}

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

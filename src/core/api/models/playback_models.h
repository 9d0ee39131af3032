#pragma once

#include "core/api/models/json_read.h"

#include <QList>
#include <QString>

#include <concepts>
#include <optional>

namespace noxa {

// One video, audio or subtitle stream of a media source. Keys are read in the
// server's PascalCase first, then in lowerCamel case.
struct MediaStream {
    int index = 0;
    QString type; // "Video", "Audio", "Subtitle" (first letter upper, rest lower) or empty
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> displayLanguage;
    std::optional<QString> displayTitle;
    std::optional<bool> isDefault;
    std::optional<bool> isInterlaced;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> channels;
    std::optional<bool> isExternal;
    std::optional<QString> deliveryUrl;
    std::optional<QString> deliveryMethod;

    static MediaStream fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static MediaStream fromJson(const Node &json);
};

// A playable version of an item.
struct MediaSource {
    QString id;
    QString name;
    std::optional<QString> path;
    std::optional<QString> container;
    std::optional<qint64> size;
    std::optional<QList<MediaStream>> mediaStreams;
    std::optional<QString> protocol;
    std::optional<bool> supportsDirectPlay;
    std::optional<bool> supportsDirectStream;
    std::optional<TextPairs> requiredHttpHeaders; // in the server's order

    static MediaSource fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static MediaSource fromJson(const Node &json);

    QList<MediaStream> videoStreams() const { return streamsOfType(QStringLiteral("Video")); }
    QList<MediaStream> audioStreams() const { return streamsOfType(QStringLiteral("Audio")); }
    QList<MediaStream> subtitleStreams() const { return streamsOfType(QStringLiteral("Subtitle")); }

    // Headers the media engine must send when fetching this source: our
    // User-Agent first, then the source's required headers (an exact-name
    // match replaces in place).
    TextPairs getHttpHeaders() const;

    static constexpr const char *kUserAgent = "NOXaPlayer/1.0";

private:
    QList<MediaStream> streamsOfType(const QString &type) const;
};

// The server's answer to a playback-information request.
struct PlaybackInfo {
    QList<MediaSource> mediaSources;
    std::optional<QString> playSessionId;
    std::optional<QString> errorCode;

    // One bad source costs only that entry (and a warning line).
    static PlaybackInfo fromJson(const Json &json);
};

} // namespace noxa

/*
 * Builds complete addresses for video streams, subtitles and images as strings, from the server
 * address, the ids passed in and the client's current sign-in; nothing is sent here. Since the
 * token becomes part of the text, an address made before a sign-in or sign-out keeps the old token
 * and has to be built again. Optional values that are absent or out of range are left out of the
 * query, except that item images and the signed-in user's own image carry "api_key=" even when
 * there is no token.
 */
#include "core/api/emby_api.h"

#include <QUrl>

namespace noxa {

namespace {

// encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay as they are.
QString uriComponent(const QString &s) {
    // Qt already leaves letters, digits and - . _ ~ alone, so only the other marks are listed. The
    // escaped text is plain ASCII, so fromLatin1 loses nothing: "a&b=c" becomes "a%26b%3Dc".
    return QString::fromLatin1(QUrl::toPercentEncoding(s, "!~*'()"));
}

// An empty result means that no maxWidth is sent, so a backdrop is asked for without a width
// limit.
QString imageWidth(const QString &imageType) {
    if (imageType == QLatin1String("Backdrop"))
        return {};
    if (imageType == QLatin1String("Logo") || imageType == QLatin1String("LogoLight") ||
        imageType == QLatin1String("LogoLightColor"))
        return QStringLiteral("500");
    return QStringLiteral("600");
}

} // namespace

QString EmbyApi::getStreamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                              const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex,
                              std::optional<qint64> startTimeTicks) const {
    QStringList pairs;
    const auto add = [&pairs](const QString &name, const QString &value) {
        pairs.append(uriComponent(name) + QLatin1Char('=') + uriComponent(value));
    };
    add(QStringLiteral("Static"), QStringLiteral("true"));
    add(QStringLiteral("MediaSourceId"), mediaSourceId);
    add(QStringLiteral("DeviceId"), deviceId);
    if (playSessionId && !playSessionId->isEmpty())
        add(QStringLiteral("PlaySessionId"), *playSessionId);
    if (!container.isEmpty())
        add(QStringLiteral("Container"), container);
    // Index 0 is a real stream and is sent; a negative index counts as no choice, like nullopt.
    if (audioStreamIndex && *audioStreamIndex >= 0)
        add(QStringLiteral("AudioStreamIndex"), QString::number(*audioStreamIndex));
    if (startTimeTicks && *startTimeTicks > 0)
        add(QStringLiteral("StartTimeTicks"), QString::number(*startTimeTicks));
    QString url = baseUrl + QStringLiteral("/Videos/") + pathSegment(itemId) + QStringLiteral("/stream?") +
                  pairs.join(QLatin1Char('&'));
    // "&" is right here because the query already holds at least Static, MediaSourceId and
    // DeviceId. The subtitle address has no query yet, so there the token follows a "?".
    if (accessToken)
        url += QStringLiteral("&api_key=") + uriComponent(*accessToken);
    return url;
}

QString EmbyApi::getSubtitleStreamUrl(const QString &itemId, const QString &mediaSourceId,
                                      int subtitleStreamIndex) const {
    QString url = baseUrl + QStringLiteral("/Videos/") + pathSegment(itemId) + QLatin1Char('/') +
                  pathSegment(mediaSourceId) + QStringLiteral("/Subtitles/") + QString::number(subtitleStreamIndex) +
                  QStringLiteral("/Stream.srt");
    if (accessToken)
        url += QStringLiteral("?api_key=") + uriComponent(*accessToken);
    return url;
}

QString EmbyApi::getOptimizedImageUrl(const QString &itemId, const std::optional<QString> &imageTag,
                                      const QString &imageType, std::optional<int> index) const {
    // Image addresses keep their query as written: image caches key on it.
    QStringList pairs{QStringLiteral("quality=90")};
    const QString width = imageWidth(imageType);
    if (!width.isEmpty())
        pairs.append(QStringLiteral("maxWidth=") + width);
    if (imageTag)
        pairs.append(QStringLiteral("tag=") + pathSegment(*imageTag));
    pairs.append(QStringLiteral("api_key=") + accessToken.value_or(QString()));
    QString path = QStringLiteral("/Items/") + pathSegment(itemId) + QStringLiteral("/Images/") + pathSegment(imageType);
    // Tests for presence, not for the value: index 0 still gives ".../Images/Backdrop/0".
    if (index)
        path += QLatin1Char('/') + QString::number(*index);
    return baseUrl + path + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

QString EmbyApi::getUserImageUrl() const {
    // With nobody signed in there is no address, so callers have to expect an empty string.
    if (!userId)
        return QString();
    return baseUrl + QStringLiteral("/Users/") + pathSegment(*userId) +
           QStringLiteral("/Images/Primary?maxWidth=200&quality=90&api_key=") + accessToken.value_or(QString());
}

// Carries no token, so it can be built for a user listed before anyone has signed in.
QString EmbyApi::getPublicUserImageUrl(const QString &user) const {
    return baseUrl + QStringLiteral("/Users/") + pathSegment(user) + QStringLiteral("/Images/Primary?maxWidth=200&quality=90");
}

} // namespace noxa

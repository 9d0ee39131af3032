/*
 * Fetches random items, turns their backdrops into picture addresses and steps through them on a
 * timer. loadBackdrops() checks the display switch, the server address, the token and the sign-in
 * before it asks the server; a good reply goes through setState() and starts the timer, whose
 * ticks go through setState() again. A load that lacks a sign-in, fails or finds no picture leaves
 * the current pictures in place, while a switched-off display clears them.
 */
#include "core/providers/backdrop_provider.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/settings/display_settings.h"

#include <QRegularExpression>

namespace noxa {

namespace {
// The address with its token hidden, for the log.
QString masked(QString url) {
    // Matches up to the next & or the end of the address: api_key=abc&tag=1 is logged as
    // api_key=***&tag=1.
    static const QRegularExpression key(QStringLiteral("(api_key=)[^&]*"));
    return url.replace(key, QStringLiteral("\\1***"));
}
} // namespace

BackdropNotifier::BackdropNotifier(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {
    m_rotation.setInterval(kRotation);
    connect(&m_rotation, &QTimer::timeout, this, &BackdropNotifier::nextImage);
}

void BackdropNotifier::setState(QStringList images, int index) {
    const bool imagesDiffer = images != m_images;
    // The current address depends on the list as well as the index, and its property notifies
    // through currentIndexChanged. A new list that also starts at 0 leaves the index equal, so the
    // old address is kept to detect the change.
    const QString before = currentImageUrl();
    const int beforeIndex = m_index;
    m_images = std::move(images);
    m_index = index;
    if (imagesDiffer)
        emit imagesChanged();
    if (before != currentImageUrl() || beforeIndex != m_index)
        emit currentIndexChanged();
}

void BackdropNotifier::setLoading(bool on) {
    if (std::exchange(m_loading, on) != on)
        emit isLoadingChanged();
}

void BackdropNotifier::nextImage() {
    // An empty list would make the modulo below divide by zero.
    if (m_images.isEmpty())
        return;
    // Wraps round: with three pictures, index 2 gives (2 + 1) % 3 = 0. A single picture stays at
    // 0, and setState() then emits nothing.
    setState(m_images, (m_index + 1) % int(m_images.size()));
}

QCoro::Task<> BackdropNotifier::loadBackdrops(QStringList itemTypes) {
    auto &log = AppLogger::ui();
    log.debug(QStringLiteral("[Backdrop] Starting loadBackdrops..."));
    // Read afresh on each call, so a changed switch takes effect with the next load. Without
    // settings, backdrops are on.
    const bool enabled = m_deps.settings ? DisplaySettingsStore(m_deps.settings).getEnableBackdrops() : true;
    log.debug(QStringLiteral("[Backdrop] enableBackdrops: ") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
    if (!enabled) {
        // A running rotation finds no pictures and does nothing.
        setState({}, 0);
        setLoading(false);
        co_return;
    }
    setLoading(true);
    QPointer<BackdropNotifier> self(this);
    QPointer<EmbyApi> api = m_deps.api;
    try {
        const bool hasToken = api && api->accessToken && !api->accessToken->isEmpty();
        log.debug(QStringLiteral("[Backdrop] serverUrl: ") + (api ? api->baseUrl : QString()) +
                  QStringLiteral(", token: ") + (hasToken ? QStringLiteral("true") : QStringLiteral("false")));
        if (!api || api->baseUrl.isEmpty() || !hasToken) {
            log.debug(QStringLiteral("[Backdrop] Missing auth info, aborting"));
            setLoading(false);
            co_return;
        }
        if (!m_deps.signedIn || !m_deps.signedIn()) {
            log.debug(QStringLiteral("[Backdrop] No user, aborting"));
            setLoading(false);
            co_return;
        }
        log.debug(QStringLiteral("[Backdrop] Fetching items from API..."));
        GetItemsOptions o;
        o.recursive = true;
        o.includeItemTypes = itemTypes.isEmpty() ? QStringList{QStringLiteral("Movie"), QStringLiteral("Series")}
                                                 : itemTypes;
        o.fields = QStringList{QStringLiteral("BackdropImageTags"), QStringLiteral("ImageTags"),
                               QStringLiteral("PrimaryImageAspectRatio")};
        o.enableImageTypes = QStringList{QStringLiteral("Backdrop")};
        const ItemsResult result = co_await api->getItems(10, QStringLiteral("Random"), std::move(o));
        // The notifier and the api can both be destroyed during the await, and both are used
        // below.
        if (!self || !api)
            co_return;
        log.debug(QStringLiteral("[Backdrop] Got %1 items").arg(result.items.size()));
        QStringList urls;
        for (const MediaItem &item : result.items) {
            // Items without a backdrop are left out, so ten requested items can give fewer
            // pictures.
            if (!item.backdropImageTag)
                continue;
            const QString url = api->getOptimizedImageUrl(item.id, item.backdropImageTag, QStringLiteral("Backdrop"));
            log.debug(QStringLiteral("[Backdrop] Image URL: ") + masked(url));
            urls << url;
        }
        log.debug(QStringLiteral("[Backdrop] %1 items have backdrop images").arg(urls.size()));
        if (urls.isEmpty()) {
            setLoading(false);
            co_return;
        }
        const auto count = urls.size();
        setState(std::move(urls), 0);
        setLoading(false);
        log.debug(QStringLiteral("[Backdrop] Loaded %1 backdrop images").arg(count));
        // Starting a running timer begins its interval anew, so the first picture of a new list
        // gets its full time.
        m_rotation.start();
    } catch (const std::exception &e) {
        // The failure ends in the log, since load() discards the task and could not pass it on.
        const QString error = QString::fromUtf8(e.what());
        AppLogger::ui().warning(QStringLiteral("[Backdrop] Error loading backdrops: ") + error);
        if (self)
            self->setLoading(false);
    }
}

} // namespace noxa

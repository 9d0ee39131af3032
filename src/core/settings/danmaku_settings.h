#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace noxa {

// The one store of every comment setting. Every getter reads the key-value
// store when it is called (nothing is cached), so a value written anywhere is
// seen by the next reader. Setters clamp ranged values before they write, and
// getters clamp what they read (the file may have been edited by hand).
//
// The calls are synchronous: QSettings reads and writes in memory and syncs
// on its own, so there is nothing to wait for.
class DanmakuSettings {
public:
    // Installs the key-value store (tests hand in one over a temporary INI file).
    static void setStore(std::shared_ptr<QSettings> store);
    static std::shared_ptr<QSettings> store();
    // Without an installed store, takes the application's own settings store.
    static void init();

    static bool getEnabled();
    static void setEnabled(bool value);
    static bool getAutoOpenPanelOnFail();
    static void setAutoOpenPanelOnFail(bool value);
    static qint64 getChConvert();
    static void setChConvert(qint64 value);
    static double getFontSize();
    static void setFontSize(double value);
    static double getOpacity();
    static void setOpacity(double value);
    static double getSpeed();
    static void setSpeed(double value);
    static double getArea();
    static void setArea(double value);
    static qint64 getFontWeight();
    static void setFontWeight(qint64 value);
    static double getDuration();
    static void setDuration(double value);
    static double getLineHeight();
    static void setLineHeight(double value);
    static bool getBlockTop();
    static void setBlockTop(bool value);
    static bool getBlockBottom();
    static void setBlockBottom(bool value);
    static bool getBlockScroll();
    static void setBlockScroll(bool value);
    static bool getBlockColor();
    static void setBlockColor(bool value);
    static bool getMassiveMode();
    static void setMassiveMode(bool value);
    static double getTimelineOffset();
    static void setTimelineOffset(double value);
    static bool getBorderEnabled();
    static void setBorderEnabled(bool value);
    static double getBorderSize();
    static void setBorderSize(double value);
    static bool getFollowVideoSpeed();
    static void setFollowVideoSpeed(bool value);
    static std::optional<QString> getCustomApiUrl();
    static void setCustomApiUrl(const std::optional<QString> &url);
    static QString getDanmakuSource();
    static void setDanmakuSource(const QString &value);
    static QString getPriorityPlatform();
    static void setPriorityPlatform(const QString &value);
    static bool getStudioSequentialMatch();
    static void setStudioSequentialMatch(bool value);
    static bool getFallbackAllPlatforms();
    static void setFallbackAllPlatforms(bool value);
    static QStringList getPreviewFilterKeywords();
    static void setPreviewFilterKeywords(const QStringList &value);
    static void resetPreviewFilterKeywords();
    static bool getOsdLineChartEnable();
    static void setOsdLineChartEnable(bool value);
    static qint64 getOsdLineChartTime();
    static void setOsdLineChartTime(qint64 value);
    static bool getAutoRefreshEnabled();
    static void setAutoRefreshEnabled(bool value);
    static qint64 getAutoRefreshInterval();
    static void setAutoRefreshInterval(qint64 value);
    static QStringList getBlockKeywords();
    static void setBlockKeywords(const QStringList &value);
    static QStringList getBlockSources();
    static void setBlockSources(const QStringList &value);
    static QStringList getManualSearchSources();
    static void setManualSearchSources(const QStringList &value);

    static QStringList defaultPreviewFilterKeywords();
    static QStringList defaultManualSearchSources();

    // The 31 settings the comment settings page shows, under their entry names
    // in table order; "customApiUrl" is an invalid QVariant when unset.
    static QList<std::pair<QString, QVariant>> loadAll();
};

} // namespace noxa

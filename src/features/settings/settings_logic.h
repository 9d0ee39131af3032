#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// What the settings views decide: the categories and their filter, the
// option tables of every choice row with their labels, value texts of the
// sliders, the subtitle preview's look, byte sizes and the checks of typed
// addresses. Stateless; QML calls it as the `SettingsLogic` singleton.
class SettingsLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Categories as {id, title, icon}; `mobileContent` gives the seven of the
    // narrow home's tab instead of all nine. Titles are in the active language.
    Q_INVOKABLE static QVariantList categories(bool mobileContent = false);
    Q_INVOKABLE static QStringList categoryIds(bool mobileContent = false);
    // Positions (into the full list) of the categories whose localised title
    // contains the typed text, blanks around it trimmed and case ignored.
    Q_INVOKABLE static QVariantList filterCategories(const QString &typed);
    Q_INVOKABLE static int categoryIndex(const QString &id);
    // Whether a view knows a page for `id` (else it says so instead).
    Q_INVOKABLE static bool hasPage(const QString &id, bool mobileContent = false);

    // The options of one choice row as {value, label}. `uiLanguage` is the
    // active text table ("en", "zh", "ja", "ko"): language names read in their
    // own script outside English.
    Q_INVOKABLE static QVariantList options(const QString &kind, const QString &uiLanguage = QStringLiteral("en"));
    // Position of `value` among `options` (-1 when absent) and its label (the
    // value's own text when no entry has it).
    Q_INVOKABLE static int optionIndex(const QVariantList &options, const QVariant &value);
    Q_INVOKABLE static QString optionLabel(const QVariantList &options, const QVariant &value);

    // Byte counts: 1023 B, 1.5 KB, 1024.0 KB, 1.0 MB, 1.0 GB.
    Q_INVOKABLE static QString formatBytes(qint64 bytes);
    // Upload type of a picture by its file name's extension (png, gif, webp;
    // everything else is sent as JPEG).
    Q_INVOKABLE static QString imageContentType(const QString &fileName);

    // Subtitle look.
    // "#RRGGBB" as an opaque colour; anything else (such as "transparent") is invalid.
    Q_INVOKABLE static QColor parseColor(const QString &text);
    Q_INVOKABLE static QColor colorOr(const QString &text, const QColor &fallback) {
        const QColor c = parseColor(text);
        return c.isValid() ? c : fallback;
    }
    Q_INVOKABLE static QColor subtitleBackground(const QString &textBackground, double opacity);
    Q_INVOKABLE static double subtitleSizeFactor(const QString &textSize);
    // The shadows of the preview line as {x, y, blur, color}: five stroke
    // shadows when the stroke is wider than 0, then those of the shadow kind.
    Q_INVOKABLE static QVariantList subtitleShadows(const QString &borderColor, double borderSize,
                                                    const QString &dropShadow);
    // Colour swatches as {value, label}; with `withTransparent` the seventeen
    // of stroke and background, else the sixteen text colours.
    Q_INVOKABLE static QVariantList subtitleColors(bool withTransparent);
    Q_INVOKABLE static QString subtitleColorLabel(const QString &value);
    Q_INVOKABLE static QString strokeWidthText(double px);
    Q_INVOKABLE static QString roundedPercent(double fraction);
    Q_INVOKABLE static QString truncatedPercent(double fraction);
    Q_INVOKABLE static QString oneDecimal(double value);
    Q_INVOKABLE static QString offsetText(double seconds);
    // Slider values snapped to the nearest step.
    Q_INVOKABLE static double snap(double value, double from, double to, int divisions);

    // Comment service address: blank means none; else it must be an absolute
    // http(s) address with a host. Returns the address to store, "" for none,
    // or an invalid (null) string when the text is refused.
    Q_INVOKABLE static QString normalizeApiUrl(const QString &typed);
    Q_INVOKABLE static bool isAcceptableApiUrl(const QString &typed);

    // External player program path: "empty", "file" or "missing" (a folder
    // counts as missing).
    Q_INVOKABLE static QString executableState(const QString &path);
    // A picked file's local path from the picker's URL.
    Q_INVOKABLE static QString localPath(const QUrl &url);

    // The comment settings dialogs' list rules and texts (DanmakuSettingsPageModel).
    Q_INVOKABLE static QStringList addKeyword(const QStringList &list, const QString &typed);
    Q_INVOKABLE static QStringList removeAt(const QStringList &list, int index);
    Q_INVOKABLE static QStringList toggleSource(const QStringList &list, const QString &value, bool on);
    Q_INVOKABLE static bool listsDiffer(const QStringList &a, const QStringList &b) { return a != b; }
    Q_INVOKABLE static QVariantList blockSourceOptions();
    Q_INVOKABLE static QString trailerSummary(const QStringList &keywords);
    Q_INVOKABLE static QString filterSummary(const QStringList &keywords, const QStringList &sources);
    Q_INVOKABLE static QString officialApiUrl();
    // The external player dialog's template and icon choices.
    Q_INVOKABLE static QString defaultPlayerArguments();
    Q_INVOKABLE static QVariantList playerIconChoices();

    // About page facts.
    Q_INVOKABLE static QString appVersionText();
    Q_INVOKABLE static QString qtVersionText();
    Q_INVOKABLE static QString mediaEngineVersionText();
    Q_INVOKABLE static QString platformText();
    Q_INVOKABLE static QString osVersionText();
    Q_INVOKABLE static QString fileName(const QString &path);
    // A log file's text (its last 2 MB at most), or "Error: " and the reason.
    Q_INVOKABLE static QString readLogFile(const QString &path);
    // Where a camera photo is written before it is re-encoded and removed.
    Q_INVOKABLE static QString cameraPhotoPath();
};

} // namespace noxa

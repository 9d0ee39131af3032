/*
 * Supplies the settings views with tables, label texts, formatted numbers, input checks and system
 * facts through static methods. The category methods read one table, whose order fixes the
 * positions they return. A choice row takes its list from options() and passes it to optionIndex()
 * or optionLabel(), which match values by their text. The subtitle helpers share parseColor() and
 * replace an invalid colour with a default of their own. List rules for danmaku and external
 * players are forwarded to the classes that hold them.
 */
#include "features/settings/settings_logic.h"

#include "core/mpv/mpv_probe.h"
#include "features/settings/danmaku/danmaku_settings_page_model.h"
#include "features/settings/external_player_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <cmath>

namespace noxa {

namespace {

// A category with inContent false appears in the full list but is left out when mobileContent is
// set.
struct Category {
    const char *id;
    const char *icon;
    bool inContent;
};

// Row order is the menu order and also the index that categoryIndex and filterCategories return. A
// new id needs its own title branch in categories(), or it would be titled "About".
constexpr Category kCategories[] = {
    {"display", "desktop", true},        {"homescreen", "home", true},  {"playback", "play_circle_outline", true},
    {"external_player", "tv", false},    {"shortcuts", "keyboard", false}, {"subtitles", "subtitles", true},
    {"danmaku", "danmaku", true},        {"user", "person", true},      {"about", "info", true},
};

QVariantMap option(const QVariant &value, const QString &label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// Values become strings even when they look like numbers, so the 10 of a seek row is the text
// "10". Rows that need real integers build their list with option() instead.
QVariantList pairs(std::initializer_list<std::pair<const char *, QString>> list) {
    QVariantList out;
    for (const auto &[value, label] : list)
        out.append(option(QString::fromUtf8(value), label));
    return out;
}

// An empty language counts as English.
bool english(const QString &ui) { return ui.isEmpty() || ui == QLatin1String("en"); }

QVariantMap shadow(double x, double y, double blur, const QColor &color) {
    return QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("blur"), blur},
                       {QStringLiteral("color"), color}};
}

// These strings are also the keys of subtitleColorLabel, whose lookup is case-sensitive. "#ffffff"
// has to keep its lower case in both places, or its swatch would be labelled with the bare code.
const char *const kTextColors[] = {"#000000", "#0000FF", "#00FFFF", "#808080", "#696969", "#A9A9A9",
                                   "#008000", "#D3D3D3", "#00FF00", "#FF00FF", "#FFA500", "#FFC0CB",
                                   "#FF0000", "#C0C0C0", "#FFFF00", "#ffffff"};

} // namespace


QVariantList SettingsLogic::categories(bool mobileContent) {
    QVariantList out;
    for (const auto &c : kCategories) {
        if (mobileContent && !c.inContent)
            continue;
        const QString id = QString::fromLatin1(c.id);
        QString title;
        if (id == QLatin1String("display")) title = tr("Display");
        else if (id == QLatin1String("homescreen")) title = tr("Home Screen");
        else if (id == QLatin1String("playback")) title = tr("Playback");
        else if (id == QLatin1String("external_player")) title = tr("External Player");
        else if (id == QLatin1String("shortcuts")) title = tr("Shortcuts");
        else if (id == QLatin1String("subtitles")) title = tr("Subtitles");
        else if (id == QLatin1String("danmaku")) title = tr("Danmaku");
        else if (id == QLatin1String("user")) title = tr("User Profile");
        else title = tr("About");
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("icon"), QString::fromLatin1(c.icon)}});
    }
    return out;
}

QStringList SettingsLogic::categoryIds(bool mobileContent) {
    QStringList ids;
    for (const auto &c : kCategories)
        if (!mobileContent || c.inContent)
            ids << QString::fromLatin1(c.id);
    return ids;
}

// Returns indexes rather than entries, so a view can keep its full list and selection. With
// English titles, "play" gives 0, 2 and 3: Display, Playback and External Player. A blank filter
// returns every index.
QVariantList SettingsLogic::filterCategories(const QString &typed) {
    const QString filter = typed.trimmed().toLower();
    const QVariantList all = categories(false);
    QVariantList out;
    for (int i = 0; i < all.size(); ++i) {
        const QString title = all[i].toMap().value(QStringLiteral("title")).toString().toLower();
        if (filter.isEmpty() || title.contains(filter))
            out.append(i);
    }
    return out;
}

// The position counts in the full list and is -1 for an unknown id. It doesn't fit the mobile
// list, where the skipped rows shift later entries: "subtitles" is 5 here but 3 there.
int SettingsLogic::categoryIndex(const QString &id) { return int(categoryIds(false).indexOf(id)); }

bool SettingsLogic::hasPage(const QString &id, bool mobileContent) { return categoryIds(mobileContent).contains(id); }

// Each kind is tested in turn and an unknown one falls through to an empty list. Labels are
// translated on each call, so a list fetched earlier keeps the language it was built in.
QVariantList SettingsLogic::options(const QString &kind, const QString &ui) {
    // This has to be computed before the local string named english below, which hides the helper
    // function from there on.
    const bool en = english(ui);
    const QString zh = en ? tr("Chinese (Simplified)") : QStringLiteral("简体中文");
    const QString ja = en ? tr("Japanese") : QStringLiteral("日本語");
    const QString ko = en ? tr("Korean") : QStringLiteral("한국어");
    const QString english = QStringLiteral("English");
    if (kind == QLatin1String("language"))
        return pairs({{"auto", tr("Auto")}, {"zh", zh}, {"en", english}, {"ja", ja}, {"ko", ko}});
    if (kind == QLatin1String("dateTimeLocale"))
        return pairs({{"auto", tr("Follow Language")}, {"zh", zh}, {"en", english}, {"ja", ja}, {"ko", ko}});
    if (kind == QLatin1String("audioLanguage") || kind == QLatin1String("subtitleLanguage")) {
        QVariantList list = pairs({{"auto", tr("Auto (Based on device settings)")},
                                   {"zh", zh}, {"en", english}, {"ja", ja}, {"ko", ko}});
        // Both kinds share the entries above, so a language has the same index in either list;
        // "none" goes last to keep it that way.
        if (kind == QLatin1String("subtitleLanguage"))
            list.append(option(QStringLiteral("none"), tr("None")));
        return list;
    }
    if (kind == QLatin1String("layoutMode"))
        return pairs({{"auto", tr("Auto")}, {"desktop", tr("Desktop")}, {"tv", tr("TV")}});
    if (kind == QLatin1String("theme"))
        return pairs({{"dark", tr("Dark")}, {"light", tr("Light")}, {"auto", tr("Auto")}});
    if (kind == QLatin1String("accent"))
        return pairs({{"emby", QStringLiteral("Emby")}, {"blue", tr("Blue")}, {"green", tr("Green")},
                      {"orange", tr("Orange")}, {"pink", tr("Pink")}});
    if (kind == QLatin1String("heroAlgorithm"))
        return pairs({{"latest", tr("Latest")}, {"random", tr("Random")}});
    if (kind == QLatin1String("homeSection"))
        return pairs({{"smalllibrarytiles", tr("My Media")}, {"librarybuttons", tr("My Media (Small)")},
                      {"resume", tr("Continue Watching")}, {"resumeaudio", tr("Continue Listening")},
                      {"latestmedia", tr("Latest Media")}, {"nextup", tr("Next Up")}, {"livetv", tr("Live TV")},
                      {"activerecordings", tr("Active Recordings")}, {"none", tr("None")}});
    if (kind == QLatin1String("videoQuality"))
        return pairs({{"auto", tr("Auto")}, {"4k", QStringLiteral("4K")}, {"1080p", QStringLiteral("1080p")},
                      {"720p", QStringLiteral("720p")}, {"480p", QStringLiteral("480p")}});
    // The values here are integers, which pairs() can't produce. optionIndex compares text, so a
    // stored 2 and a stored "2" both find "High".
    if (kind == QLatin1String("bufferMode")) {
        QVariantList list;
        list << option(0, tr("Low")) << option(1, tr("Balanced")) << option(2, tr("High"))
             << option(3, tr("Enable Cinema Mode"));
        return list;
    }
    if (kind == QLatin1String("seekForward"))
        return pairs({{"10", QStringLiteral("10s")}, {"30", QStringLiteral("30s")}, {"60", QStringLiteral("1m")},
                      {"300", QStringLiteral("5m")}, {"600", QStringLiteral("10m")}});
    if (kind == QLatin1String("seekBack"))
        return pairs({{"5", QStringLiteral("5s")}, {"10", QStringLiteral("10s")}, {"30", QStringLiteral("30s")},
                      {"60", QStringLiteral("1m")}});
    if (kind == QLatin1String("subtitleMode"))
        return pairs({{"default", tr("Default")}, {"onlyforced", tr("Only Forced Subtitles")},
                      {"always", tr("Always Show")}, {"nonewhenreforced", tr("Default")}});
    if (kind == QLatin1String("textSize"))
        return pairs({{"smaller", tr("Smaller")}, {"small", tr("Small")}, {"medium", tr("Medium")},
                      {"large", tr("Large")}, {"larger", tr("Larger")}, {"extralarge", tr("Extra Large")}});
    if (kind == QLatin1String("shadow"))
        return pairs({{"none", tr("None")}, {"raised", tr("Raised")}, {"depressed", tr("Depressed")},
                      {"uniform", tr("Uniform")}, {"dropshadow", tr("Drop Shadow")}});
    if (kind == QLatin1String("danmakuSource"))
        return pairs({{"local", tr("Built-in (Bilibili, etc.)")}, {"dandan", tr("DanDan Play API")},
                      {"hybrid", tr("Hybrid Mode")}});
    if (kind == QLatin1String("priorityPlatform"))
        return pairs({{"auto", tr("Auto (based on studio)")}, {"bilibili", tr("Bilibili")}, {"iqiyi", tr("iQIYI")},
                      {"youku", tr("Youku")}, {"tencent", tr("Tencent Video")}, {"mango", tr("Mango TV")}});
    if (kind == QLatin1String("chConvert"))
        return pairs({{"0", tr("No conversion")}, {"1", tr("Convert to Simplified")},
                      {"2", tr("Convert to Traditional")}});
    // The second argument of tr() keeps the weights "Light", "Medium" and "Black" apart from the
    // same words used for themes, sizes and colours, so that each can be translated differently.
    if (kind == QLatin1String("fontWeight"))
        return pairs({{"1", tr("Extra Thin")}, {"2", tr("Thin")}, {"3", tr("Light", "font weight")},
                      {"4", tr("Normal")}, {"5", tr("Medium", "font weight")}, {"6", tr("Semi Bold")},
                      {"7", tr("Bold")}, {"8", tr("Extra Bold")}, {"9", tr("Black", "font weight")}});
    return {};
}

// Comparing as text lets an integer 1 match an entry holding "1". The validity check is needed
// because an invalid QVariant also reads as empty text and would otherwise match an entry whose
// value is an empty string. With duplicate values the first entry wins.
int SettingsLogic::optionIndex(const QVariantList &options, const QVariant &value) {
    for (int i = 0; i < options.size(); ++i) {
        const QVariant v = options[i].toMap().value(QStringLiteral("value"));
        if (v.toString() == value.toString() && v.isValid() == value.isValid())
            return i;
    }
    return -1;
}

QString SettingsLogic::optionLabel(const QVariantList &options, const QVariant &value) {
    const int i = optionIndex(options, value);
    return i >= 0 ? options[i].toMap().value(QStringLiteral("label")).toString() : value.toString();
}

QString SettingsLogic::formatBytes(qint64 n) {
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    if (n < 1048576)
        return QStringLiteral("%1 KB").arg(double(n) / 1024.0, 0, 'f', 1);
    if (n < 1073741824)
        return QStringLiteral("%1 MB").arg(double(n) / 1048576.0, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(n) / 1073741824.0, 0, 'f', 1);
}

QString SettingsLogic::imageContentType(const QString &fileName) {
    // Just the part after the last dot counts, in any case: "photo.old.PNG" is a PNG. A name
    // without a dot falls through to JPEG.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (ext == QLatin1String("webp")) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

// An invalid QColor is the refusal signal that callers test with isValid(): subtitleBackground
// then turns transparent, subtitleShadows falls back to black and colorOr uses its fallback
// argument.
QColor SettingsLogic::parseColor(const QString &text) {
    // "#" followed by hex digits, read as 0xFF + digits: only six digits give
    // a colour with full alpha; other lengths are refused rather than guessed.
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7)
        return {};
    bool ok = false;
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return {};
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Opacity applies to a parsed colour alone; "transparent" stays fully clear even at opacity 1.
QColor SettingsLogic::subtitleBackground(const QString &textBackground, double opacity) {
    if (textBackground == QLatin1String("transparent"))
        return QColor(Qt::transparent);
    QColor c = parseColor(textBackground);
    if (!c.isValid())
        return QColor(Qt::transparent);
    // setAlphaF expects 0 to 1, so a value such as 1.5 is brought down to 1 first.
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Keys are the values of the "textSize" options. "medium" and unknown sizes take the neutral 1.0;
// a base size of 20 becomes 34.4 with "larger".
double SettingsLogic::subtitleSizeFactor(const QString &size) {
    if (size == QLatin1String("smaller")) return 0.5;
    if (size == QLatin1String("small")) return 0.7;
    if (size == QLatin1String("large")) return 1.3;
    if (size == QLatin1String("larger")) return 1.72;
    if (size == QLatin1String("extralarge")) return 2.0;
    return 1.0;
}

// Builds the outline out of shadows: a wide centred one, then four shifted right, left, down and
// up by the stroke width. For b = 2 the centre one has blur 16, the others an offset of 2 and blur
// 8. A width of 0 or less adds no outline, and an unknown kind adds nothing after it.
QVariantList SettingsLogic::subtitleShadows(const QString &borderColor, double b, const QString &kind) {
    QVariantList out;
    if (b > 0) {
        QColor stroke = parseColor(borderColor);
        if (!stroke.isValid())
            stroke = QColor(Qt::black);
        out << shadow(0, 0, 8 * b, stroke) << shadow(b, 0, 4 * b, stroke) << shadow(-b, 0, 4 * b, stroke)
            << shadow(0, b, 4 * b, stroke) << shadow(0, -b, 4 * b, stroke);
    }
    // Alpha 170 of 255 makes the effect shadows about two thirds opaque, whereas the stroke above
    // uses its colour at full alpha.
    const QColor dark(0, 0, 0, 170);
    const QColor light(255, 255, 255, 170);
    if (kind == QLatin1String("dropshadow"))
        out << shadow(2, 2, 4, dark);
    else if (kind == QLatin1String("raised"))
        out << shadow(1, 1, 0, dark) << shadow(2, 2, 0, dark) << shadow(3, 3, 0, dark);
    else if (kind == QLatin1String("depressed"))
        out << shadow(1, 1, 0, light);
    else if (kind == QLatin1String("uniform"))
        out << shadow(0, 0, 3, dark);
    return out;
}

QString SettingsLogic::subtitleColorLabel(const QString &value) {
    // The table is built once, so it holds untranslated source texts that QT_TR_NOOP marks for
    // extraction. tr() runs at each lookup below, which lets labels follow a language change. A
    // value without an entry is returned as it is.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("#000000"), QT_TR_NOOP("Black")},       {QStringLiteral("#0000FF"), QT_TR_NOOP("Blue")},
        {QStringLiteral("#00FFFF"), QT_TR_NOOP("Cyan")},        {QStringLiteral("#808080"), QT_TR_NOOP("Dark Gray")},
        {QStringLiteral("#696969"), QT_TR_NOOP("Dim Gray")},    {QStringLiteral("#A9A9A9"), QT_TR_NOOP("Gray")},
        {QStringLiteral("#008000"), QT_TR_NOOP("Green")},       {QStringLiteral("#D3D3D3"), QT_TR_NOOP("Light Gray")},
        {QStringLiteral("#00FF00"), QT_TR_NOOP("Lime")},        {QStringLiteral("#FF00FF"), QT_TR_NOOP("Magenta")},
        {QStringLiteral("#FFA500"), QT_TR_NOOP("Orange")},      {QStringLiteral("#FFC0CB"), QT_TR_NOOP("Pink")},
        {QStringLiteral("#FF0000"), QT_TR_NOOP("Red")},         {QStringLiteral("#C0C0C0"), QT_TR_NOOP("Silver")},
        {QStringLiteral("#FFFF00"), QT_TR_NOOP("Yellow")},      {QStringLiteral("#ffffff"), QT_TR_NOOP("White")},
        {QStringLiteral("transparent"), QT_TR_NOOP("Transparent")},
    };
    const auto it = labels.find(value);
    return it == labels.end() ? value : tr(it.value());
}

QVariantList SettingsLogic::subtitleColors(bool withTransparent) {
    QVariantList out;
    for (const char *c : kTextColors) {
        const QString value = QString::fromLatin1(c);
        // Yellow is the anchor for the extra entry, which lands at index 14, between Silver and
        // Yellow. If this code were removed from kTextColors or spelled differently, "transparent"
        // would drop out of the list.
        if (withTransparent && value == QLatin1String("#FFFF00"))
            out.append(option(QStringLiteral("transparent"), subtitleColorLabel(QStringLiteral("transparent"))));
        out.append(option(value, subtitleColorLabel(value)));
    }
    return out;
}

QString SettingsLogic::strokeWidthText(double px) {
    // Rounding to tenths comes before the whole-number test, so 1.96 reads "2 px" and not "2.0
    // px"; 1.25 reads "1.3 px".
    const double r = std::round(px * 10) / 10;
    if (r == std::floor(r))
        return QStringLiteral("%1 px").arg(qint64(r));
    return QStringLiteral("%1 px").arg(r, 0, 'f', 1);
}

// Halves round away from zero: 0.125 gives "13%", where truncatedPercent gives "12%".
QString SettingsLogic::roundedPercent(double f) { return QStringLiteral("%1%").arg(qint64(std::llround(f * 100))); }

QString SettingsLogic::truncatedPercent(double f) {
    // Cut, not rounded; the epsilon keeps 0.7 * 100 = 69.999… at 70.
    return QStringLiteral("%1%").arg(qint64(std::floor(f * 100 + 1e-9)));
}

// Whole numbers keep their decimal, so 2 reads "2.0", unlike in strokeWidthText.
QString SettingsLogic::oneDecimal(double v) { return QString::number(v, 'f', 1); }

QString SettingsLogic::offsetText(double s) {
    return (s >= 0 ? QStringLiteral("+") : QString()) + QString::number(s, 'f', 1) + QStringLiteral("s");
}

double SettingsLogic::snap(double value, double from, double to, int divisions) {
    // Zero divisions would divide by zero below, so such a value is clamped without snapping.
    if (divisions <= 0 || to <= from)
        return std::clamp(value, from, to);
    const double step = (to - from) / divisions;
    // The value is turned into a whole number of steps and rebuilt from the start of the range.
    // For 0.34 in 0 to 1 with 10 divisions the step is 0.1, k is 3 and the result 0.3.
    const double k = std::round((std::clamp(value, from, to) - from) / step);
    // Rounding to six decimals removes binary noise, as 3 * 0.1 is slightly more than 0.3. Steps
    // finer than a millionth would be lost here.
    return std::round((from + k * step) * 1e6) / 1e6;
}

QString SettingsLogic::normalizeApiUrl(const QString &typed) {
    const QString text = typed.trimmed();
    // The result must be empty but not null: isAcceptableApiUrl tests isNull(), so returning
    // QString() here would refuse a blank field.
    if (text.isEmpty())
        return QStringLiteral("");
    const QUrl url(text, QUrl::StrictMode);
    // Text without a scheme, such as a bare host name, is refused here because its scheme is
    // empty. The checks run on the parsed URL, but the caller gets the trimmed text back, not a
    // form rewritten by QUrl.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || text.contains(QLatin1Char(' ')))
        return QString();
    return text;
}

bool SettingsLogic::isAcceptableApiUrl(const QString &typed) { return !normalizeApiUrl(typed).isNull(); }

QString SettingsLogic::executableState(const QString &path) {
    if (path.isEmpty())
        return QStringLiteral("empty");
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? QStringLiteral("file") : QStringLiteral("missing");
}

// A URL that isn't a local file is passed on as its full text rather than dropped.
QString SettingsLogic::localPath(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

// This and the calls down to officialApiUrl pass straight through, so a change to the list rules
// or summaries belongs in DanmakuSettingsPageModel.
QStringList SettingsLogic::addKeyword(const QStringList &list, const QString &typed) {
    return DanmakuSettingsPageModel::addKeyword(list, typed);
}
QStringList SettingsLogic::removeAt(const QStringList &list, int index) {
    return DanmakuSettingsPageModel::removeAt(list, index);
}
QStringList SettingsLogic::toggleSource(const QStringList &list, const QString &value, bool on) {
    return DanmakuSettingsPageModel::toggleSource(list, value, on);
}
QVariantList SettingsLogic::blockSourceOptions() { return DanmakuSettingsPageModel::blockSourceOptions(); }
QString SettingsLogic::trailerSummary(const QStringList &k) { return DanmakuSettingsPageModel::trailerSummary(k); }
QString SettingsLogic::filterSummary(const QStringList &k, const QStringList &s) {
    return DanmakuSettingsPageModel::filterSummary(k, s);
}
QString SettingsLogic::officialApiUrl() { return DanmakuSettingsPageModel::officialApiUrl(); }
// Both player calls are static on the controller, so they work without a controller object or a
// player list.
QString SettingsLogic::defaultPlayerArguments() { return ExternalPlayerSettingsController::defaultArguments(); }
QVariantList SettingsLogic::playerIconChoices() { return ExternalPlayerSettingsController::iconChoices(); }

QString SettingsLogic::appVersionText() {
    // The text depends on the version set on the application object; while that is blank the
    // fallback gives "v0.0.1".
    const QString v = QCoreApplication::applicationVersion().trimmed();
    return QStringLiteral("v") + (v.isEmpty() ? QStringLiteral("0.0.1") : v);
}

// qVersion() names the Qt library loaded at run time, which can differ from the one the program
// was built against.
QString SettingsLogic::qtVersionText() { return QString::fromLatin1(qVersion()); }

QString SettingsLogic::mediaEngineVersionText() { return mediaEngineVersion(); }

QString SettingsLogic::platformText() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    // Other kernel names just get a capital first letter, so "darwin" reads "Darwin". An empty
    // name falls back to the product type.
    return kernel.isEmpty() ? QSysInfo::productType() : kernel.left(1).toUpper() + kernel.mid(1);
}

QString SettingsLogic::osVersionText() {
    const QString pretty = QSysInfo::prettyProductName();
    // Qt answers "unknown" when it can't tell the system; that becomes an empty string, so callers
    // can test for it simply.
    return pretty == QLatin1String("unknown") ? QString() : pretty;
}

// Cuts at forward slashes alone: "logs/app.log" gives "app.log", a path without a slash comes back
// whole and one ending in a slash gives an empty name.
QString SettingsLogic::fileName(const QString &path) { return path.section(QLatin1Char('/'), -1); }

QString SettingsLogic::readLogFile(const QString &path) {
    constexpr qint64 kMax = 2LL * 1024 * 1024;
    QFile file(path);
    // A failure comes back through the same string as the log text, so callers see no separate
    // error state.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Error: ") + file.errorString();
    // Jumps to the tail, where the newest lines of an appended log are: a 5 MB file is read from 3
    // MB on. The text may then begin in the middle of a line.
    if (file.size() > kMax)
        file.seek(file.size() - kMax);
    // The limit is needed here as well, since a log may grow after its size was checked.
    return QString::fromUtf8(file.read(kMax));
}

QString SettingsLogic::cameraPhotoPath() {
    // This composes a path and creates no file. The millisecond clock in the name gives photos
    // taken at different times separate files: a reading of 1000 ends in "noxa-avatar-1000.jpg".
    return QDir::temp().filePath(QStringLiteral("noxa-avatar-%1.jpg").arg(QDateTime::currentMSecsSinceEpoch()));
}

} // namespace noxa

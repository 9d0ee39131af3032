/*
 * Keeps the user's key bindings and the seek and volume steps in QSettings, with one compile-time
 * table as the source of action names, default keys and texts. The bindings are stored together as
 * one JSON object, from action name to key id and modifiers. Reading goes through getAllBindings,
 * which fills gaps with defaults; lookups, conflict checks and changes to a binding start from its
 * list. A change is made in that list and the whole list is stored again. The steps are plain
 * numbers, held within their limits on read and on write.
 */
#include "core/shortcuts/shortcut_settings.h"

#include "core/logging/app_logger.h"

#include <QCoreApplication>

#include <stdexcept>

namespace noxa {
namespace {

// One row per action. The name is the key in stored data, so renaming it cuts users off from the
// binding they saved; title and description are the source texts that translations are looked up
// by.
struct ActionText {
    ShortcutAction action;
    const char *name;
    const char *label;
    quint64 key;
    bool control;
    const char *title;
    const char *description;
};

// QT_TRANSLATE_NOOP keeps the texts in the tables; ShortcutConfig translates them.
constexpr ActionText kActions[kShortcutActionCount] = {
    {ShortcutAction::playPause, "playPause", "Space", LogicalKey::Space, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Play/Pause"), QT_TRANSLATE_NOOP("Shortcuts", "Toggle play or pause state")},
    {ShortcutAction::seekForward, "seekForward", "→", LogicalKey::ArrowRight, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Seek Forward"), QT_TRANSLATE_NOOP("Shortcuts", "Seek forward by specified seconds")},
    {ShortcutAction::seekBackward, "seekBackward", "←", LogicalKey::ArrowLeft, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Seek Backward"),
     QT_TRANSLATE_NOOP("Shortcuts", "Seek backward by specified seconds")},
    {ShortcutAction::volumeUp, "volumeUp", "↑", LogicalKey::ArrowUp, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Volume Up"), QT_TRANSLATE_NOOP("Shortcuts", "Increase volume")},
    {ShortcutAction::volumeDown, "volumeDown", "↓", LogicalKey::ArrowDown, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Volume Down"), QT_TRANSLATE_NOOP("Shortcuts", "Decrease volume")},
    {ShortcutAction::toggleFullscreen, "toggleFullscreen", "Enter", LogicalKey::Enter, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Toggle Fullscreen"), QT_TRANSLATE_NOOP("Shortcuts", "Toggle player fullscreen state")},
    {ShortcutAction::toggleMute, "toggleMute", "M", LogicalKey::letter('m'), false,
     QT_TRANSLATE_NOOP("Shortcuts", "Toggle Mute"), QT_TRANSLATE_NOOP("Shortcuts", "Toggle mute state")},
    {ShortcutAction::previousEpisode, "previousEpisode", "P", LogicalKey::letter('p'), false,
     QT_TRANSLATE_NOOP("Shortcuts", "Previous Episode"), QT_TRANSLATE_NOOP("Shortcuts", "Play previous episode")},
    {ShortcutAction::nextEpisode, "nextEpisode", "N", LogicalKey::letter('n'), false,
     QT_TRANSLATE_NOOP("Shortcuts", "Next Episode"), QT_TRANSLATE_NOOP("Shortcuts", "Play next episode")},
    {ShortcutAction::toggleDanmaku, "toggleDanmaku", "D", LogicalKey::letter('d'), false,
     QT_TRANSLATE_NOOP("Shortcuts", "Toggle Danmaku"), QT_TRANSLATE_NOOP("Shortcuts", "Toggle danmaku display")},
    {ShortcutAction::goBack, "goBack", "Esc", LogicalKey::Escape, false, QT_TRANSLATE_NOOP("Shortcuts", "Go Back"),
     QT_TRANSLATE_NOOP("Shortcuts", "Go back to previous page or close dialog")},
    {ShortcutAction::openSearch, "openSearch", "F", LogicalKey::letter('f'), true,
     QT_TRANSLATE_NOOP("Shortcuts", "Open Search"), QT_TRANSLATE_NOOP("Shortcuts", "Open search page")},
    {ShortcutAction::toggleWindowFullscreen, "toggleWindowFullscreen", "F11", LogicalKey::F11, false,
     QT_TRANSLATE_NOOP("Shortcuts", "Window Fullscreen"), QT_TRANSLATE_NOOP("Shortcuts", "Toggle window fullscreen state")},
    {ShortcutAction::screenshot, "screenshot", "Ctrl+S", LogicalKey::letter('s'), true,
     QT_TRANSLATE_NOOP("Shortcuts", "Screenshot"), QT_TRANSLATE_NOOP("Shortcuts", "Capture current playback frame")},
    {ShortcutAction::showInfo, "showInfo", "I", LogicalKey::letter('i'), false,
     QT_TRANSLATE_NOOP("Shortcuts", "Show Info"), QT_TRANSLATE_NOOP("Shortcuts", "Show playback information panel")},
};

// The enum value is the row index, so the rows must stand in the enum's order: a row out of place
// would give an action another one's name and texts. goBack, for example, has the value 10 and
// must be the eleventh row.
const ActionText &textOf(ShortcutAction action) { return kActions[int(action)]; }

// A modifier that is absent or null counts as not held. A value of another type throws, and
// getAllBindings catches it.
bool optionalFlag(const nlohmann::ordered_json &json, const char *name) {
    const auto it = json.find(name);
    if (it == json.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw std::invalid_argument(std::string("\"") + name + "\" is not a boolean");
    return it->get<bool>();
}

} // namespace

QString actionName(ShortcutAction action) { return QString::fromLatin1(textOf(action).name); }

// The match is exact, letter case included. A name outside the table gives nullopt, which
// getAllBindings takes as a sign to pass over the entry.
std::optional<ShortcutAction> actionFromName(const QString &name) {
    for (const auto &a : kActions)
        if (name == QLatin1String(a.name))
            return a.action;
    return std::nullopt;
}

QString ShortcutConfig::nameKey() const {
    QString name = actionName(action);
    // Indexing the first letter needs a non-empty name, which each row of the table has.
    name[0] = name[0].toUpper();
    return QStringLiteral("shortcutAction") + name;
}

QString ShortcutConfig::descriptionKey() const { return nameKey() + QStringLiteral("Desc"); }

// The context has to be the one given to QT_TRANSLATE_NOOP in the table, or the lookup misses.
// Without a translation Qt returns the English source text.
QString ShortcutConfig::displayName() const { return QCoreApplication::translate("Shortcuts", textOf(action).title); }

QString ShortcutConfig::description() const {
    return QCoreApplication::translate("Shortcuts", textOf(action).description);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<ShortcutConfig> &ShortcutConfig::defaults() {
    static const QList<ShortcutConfig> rows = [] {
        QList<ShortcutConfig> list;
        // The arrow labels lie outside Latin-1, hence fromUtf8. No default uses Shift or Alt.
        for (const auto &a : kActions)
            list.append({a.action, QString::fromUtf8(a.label), a.key, a.control, false, false});
        return list;
    }();
    return rows;
}

std::optional<ShortcutConfig> ShortcutConfig::getConfig(ShortcutAction action) {
    for (const auto &row : defaults())
        if (row.action == action)
            return row;
    return std::nullopt;
}

ShortcutBinding ShortcutBinding::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw std::invalid_argument("binding is not an object");
    const auto key = json.find("keyId");
    if (key == json.end() || !key->is_number_integer())
        throw std::invalid_argument("\"keyId\" is not an integer");
    ShortcutBinding b;
    // A negative number is read as signed and wraps to a huge unsigned one that names no key, so
    // -1 ends up as Space below.
    const quint64 id = key->is_number_unsigned() ? key->get<quint64>() : quint64(key->get<qint64>());
    // The unbound marker is tested first because isKnown(0) is false: without this test an action
    // left without a key would come back as Space on the next read.
    b.key = id == kUnboundKey ? kUnboundKey : (LogicalKey::isKnown(id) ? id : LogicalKey::Space);
    b.control = optionalFlag(json, "control");
    b.shift = optionalFlag(json, "shift");
    b.alt = optionalFlag(json, "alt");
    return b;
}

// Writes all four fields, false flags too, under the names that fromJson looks for.
nlohmann::ordered_json ShortcutBinding::toJson() const {
    nlohmann::ordered_json json;
    json["keyId"] = key;
    json["control"] = control;
    json["shift"] = shift;
    json["alt"] = alt;
    return json;
}

bool ShortcutBinding::matches(quint64 eventKey, Qt::KeyboardModifiers modifiers) const {
    if (isUnbound() || eventKey != key)
        return false;
    // Each of these modifiers must agree in both directions: a binding to Ctrl+F fires neither on
    // Ctrl+Shift+F nor on F alone. The keypad modifier is not looked at, so the keypad's Enter,
    // which fromQtKey gives the same id as Return, matches as well.
    return modifiers.testFlag(Qt::ControlModifier) == control && modifiers.testFlag(Qt::ShiftModifier) == shift &&
           modifiers.testFlag(Qt::AltModifier) == alt;
}

// The common keys are named here because Qt's portable names differ for some of them, such as
// "Return" for Enter and "Del" for Delete.
QString ShortcutBinding::keyLabel(quint64 id) {
    using namespace LogicalKey;
    switch (id) {
    case Space: return QStringLiteral("Space");
    case Escape: return QStringLiteral("Esc");
    case Enter: return QStringLiteral("Enter");
    case Tab: return QStringLiteral("Tab");
    case Delete: return QStringLiteral("Delete");
    case Backspace: return QStringLiteral("Backspace");
    case ArrowUp: return QStringLiteral("↑");
    case ArrowDown: return QStringLiteral("↓");
    case ArrowLeft: return QStringLiteral("←");
    case ArrowRight: return QStringLiteral("→");
    default: break;
    }
    // Subtracting F1 - 1 gives the number on the key: F11 is 0x10000080B, less 0x100000800 leaves
    // 11. F13 to F24 go on to layerLabel.
    if (id >= F1 && id <= F12)
        return QStringLiteral("F%1").arg(id - (F1 - 1));
    return layerLabel(id);
}

QString ShortcutBinding::displayLabel() const {
    if (isUnbound())
        return QStringLiteral("—");
    QStringList parts;
    if (control)
        parts << QStringLiteral("Ctrl");
    if (shift)
        parts << QStringLiteral("Shift");
    if (alt)
        parts << QStringLiteral("Alt");
    parts << keyLabel(key);
    return parts.join(QStringLiteral(" + "));
}

// Hashes the same four fields that operator== compares, so equal bindings get equal hashes.
size_t qHash(const ShortcutBinding &b, size_t seed) { return qHashMulti(seed, b.key, b.control, b.shift, b.alt); }

ShortcutBindings ShortcutSettings::getAllBindings() const {
    ShortcutBindings map;
    // Keeps one entry per action: a repeated action replaces the binding but holds its first
    // position.
    auto set = [&map](ShortcutAction action, const ShortcutBinding &binding) {
        for (auto &entry : map)
            if (entry.first == action) {
                entry.second = binding;
                return;
            }
        map.append({action, binding});
    };

    const QString text = m_settings->value(QLatin1String(kBindingsKey)).toString();
    // A missing key yields a null string, so a user who has changed nothing gets the defaults
    // without a warning in the log.
    if (!text.isNull()) {
        try {
            const auto json = nlohmann::ordered_json::parse(text.toStdString());
            if (!json.is_object())
                throw std::invalid_argument("bindings are not an object");
            for (const auto &[name, value] : json.items()) {
                // An unknown name (a newer or older program's action) is skipped:
                // it must not take over another action's binding.
                const auto action = actionFromName(QString::fromStdString(name));
                // Runs before the action is checked, so a malformed value ends the reading even
                // under an unknown name.
                const auto binding = ShortcutBinding::fromJson(value);
                if (action)
                    set(*action, binding);
            }
        } catch (const std::exception &e) {
            // Entries read before the failure stay in the list, and the loop below gives the
            // remaining actions their defaults.
            AppLogger::storage().warning(QStringLiteral("快捷键绑定解析失败"), QString::fromUtf8(e.what()));
        }
    }
    // Completes the list, so callers can count on an entry for each action in the table, for
    // instance one that was added after the user's bindings were stored.
    for (const auto &row : ShortcutConfig::defaults()) {
        const bool present = std::any_of(map.begin(), map.end(), [&](const auto &e) { return e.first == row.action; });
        if (!present)
            map.append({row.action, ShortcutBinding::fromConfig(row)});
    }
    return map;
}

ShortcutBinding ShortcutSettings::binding(ShortcutAction action) const {
    for (const auto &[a, b] : getAllBindings())
        if (a == action)
            return b;
    // The list already holds each action in the table, so the loop above normally returns. The
    // dereference relies on the action having a row there.
    return ShortcutBinding::fromConfig(*ShortcutConfig::getConfig(action));
}

// Does not look whether another action holds the same combination; findConflict tells that
// beforehand, and overwriteBinding resolves it.
void ShortcutSettings::setBinding(ShortcutAction action, const ShortcutBinding &binding) {
    auto map = getAllBindings();
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (auto &[a, b] : map) {
        if (a == action)
            b = binding;
        // The object is built anew from the list, so defaults are written out as well, and names
        // that getAllBindings skipped are no longer in the store afterwards.
        json[actionName(a).toStdString()] = b.toJson();
    }
    m_settings->setValue(QLatin1String(kBindingsKey), QString::fromStdString(json.dump()));
}

std::optional<ShortcutAction> ShortcutSettings::findConflict(ShortcutAction action,
                                                             const ShortcutBinding &binding) const {
    // Unbound bindings compare equal to each other, so without the last test two actions without a
    // key would count as a conflict.
    for (const auto &[a, b] : getAllBindings())
        if (a != action && b == binding && !binding.isUnbound())
            return a;
    return std::nullopt;
}

void ShortcutSettings::overwriteBinding(ShortcutAction action, const ShortcutBinding &binding) {
    auto map = getAllBindings();
    // The new owner is set first, so that the search for a free fallback below already sees its
    // combination as taken.
    for (auto &[a, b] : map)
        if (a == action)
            b = binding;
    for (auto &[a, b] : map) {
        // Clearing a binding must not touch other actions that have no key either, hence the
        // isUnbound test.
        if (a == action || b != binding || binding.isUnbound())
            continue;
        const ShortcutBinding fallback = ShortcutBinding::fromConfig(*ShortcutConfig::getConfig(a));
        // Giving M to playPause while toggleMute has it leaves toggleMute unbound, as its default
        // M is now held. Had nextEpisode been moved to X and X then given away, it would return to
        // N, provided no action holds N. Each result goes straight into the list, so the next
        // displaced action takes it into account.
        const bool taken = std::any_of(map.begin(), map.end(), [&](const auto &e) { return e.second == fallback; });
        b = taken ? ShortcutBinding::unbound() : fallback;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto &[a, b] : map)
        json[actionName(a).toStdString()] = b.toJson();
    m_settings->setValue(QLatin1String(kBindingsKey), QString::fromStdString(json.dump()));
}

// Stores the default as an ordinary entry instead of removing the action's entry, so a later
// change of that default in the table would not reach this user.
void ShortcutSettings::resetBinding(ShortcutAction action) {
    if (const auto row = ShortcutConfig::getConfig(action))
        setBinding(action, ShortcutBinding::fromConfig(*row));
}

// Removes the whole stored object, after which getAllBindings returns the defaults in table order.
// The seek and volume steps have keys of their own and stay.
void ShortcutSettings::resetAllBindings() { m_settings->remove(QLatin1String(kBindingsKey)); }

namespace {

// The steps are clamped on read as on write: a file edited by hand with a step
// of 0 (or a word) would leave the seek and volume keys doing nothing.
int readStep(const QSettings &settings, const char *key, int def, int lo, int hi) {
    bool ok = false;
    const qint64 v = settings.value(QLatin1String(key), def).toLongLong(&ok);
    // Clamping happens in 64 bits, before narrowing to int: 4294967297 becomes the upper limit,
    // whereas narrowed first it would turn into 1. Text that is no number gives the default.
    return ok ? int(std::clamp<qint64>(v, lo, hi)) : def;
}

} // namespace

// 5 seconds when nothing is stored. The limits must equal those in setSeekDuration, or a value
// could read back different from what was saved.
int ShortcutSettings::getSeekDuration() const { return readStep(*m_settings, kSeekKey, 5, 1, 30); }

void ShortcutSettings::setSeekDuration(int seconds) {
    m_settings->setValue(QLatin1String(kSeekKey), std::clamp(seconds, 1, 30));
}

// The default is 5 here too, and the limits are shared with setVolumeStep in the same way.
int ShortcutSettings::getVolumeStep() const { return readStep(*m_settings, kVolumeKey, 5, 1, 20); }

// A step of 50 is stored as 20, and 0 as 1.
void ShortcutSettings::setVolumeStep(int step) { m_settings->setValue(QLatin1String(kVolumeKey), std::clamp(step, 1, 20)); }

} // namespace noxa

#pragma once

#include "core/shortcuts/logical_keys.h"

#include <QHash>
#include <QList>
#include <QSettings>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>

namespace noxa {

// The fifteen rebindable actions, in the order of their default table. The
// name (`actionName`) is the action's identity in stored data.
enum class ShortcutAction {
    playPause,
    seekForward,
    seekBackward,
    volumeUp,
    volumeDown,
    toggleFullscreen,
    toggleMute,
    previousEpisode,
    nextEpisode,
    toggleDanmaku,
    goBack,
    openSearch,
    toggleWindowFullscreen,
    screenshot,
    showInfo,
};
inline constexpr int kShortcutActionCount = 15;

QString actionName(ShortcutAction action);
std::optional<ShortcutAction> actionFromName(const QString &name);

struct ShortcutConfig {
    ShortcutAction action;
    QString defaultLabel;
    quint64 defaultKey;
    bool control = false;
    bool shift = false;
    bool alt = false;

    // "shortcutActionPlayPause" and "shortcutActionPlayPauseDesc".
    QString nameKey() const;
    QString descriptionKey() const;
    // The English name and description, through the text tables.
    QString displayName() const;
    QString description() const;

    static const QList<ShortcutConfig> &defaults();
    static std::optional<ShortcutConfig> getConfig(ShortcutAction action);
};

struct ShortcutBinding {
    // An action whose combination another action took over holds no key.
    static constexpr quint64 kUnboundKey = 0;

    quint64 key = LogicalKey::Space;
    bool control = false;
    bool shift = false;
    bool alt = false;

    bool operator==(const ShortcutBinding &) const = default;

    static ShortcutBinding fromConfig(const ShortcutConfig &config) { return {config.defaultKey, config.control}; }
    static ShortcutBinding unbound() { return {kUnboundKey}; }
    bool isUnbound() const { return key == kUnboundKey; }
    // Throws nlohmann::json::exception (or std::invalid_argument) on a value of
    // the wrong type. A key id that names no key becomes Space; the id 0 is
    // the unbound marker.
    static ShortcutBinding fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    // Whether a key-down of `key` with `modifiers` held triggers this binding.
    // Meta takes no part either way.
    bool matches(quint64 key, Qt::KeyboardModifiers modifiers) const;
    // "Ctrl + Shift + S", "F5", "Esc"; "—" when unbound.
    QString displayLabel() const;
    static QString keyLabel(quint64 key);
};

size_t qHash(const ShortcutBinding &binding, size_t seed = 0);

using ShortcutBindings = QList<std::pair<ShortcutAction, ShortcutBinding>>;

// The user's key bindings and the player's seek and volume steps, in the
// key-value store. Nothing is cached: every read goes to the store, so a
// change made by the settings page is seen by the next reader.
class ShortcutSettings {
public:
    static constexpr auto kBindingsKey = "shortcut_bindings";
    static constexpr auto kSeekKey = "shortcut_seek_duration";
    static constexpr auto kVolumeKey = "shortcut_volume_step";

    explicit ShortcutSettings(std::shared_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

    // All fifteen actions: the stored ones in stored order, then the defaults.
    ShortcutBindings getAllBindings() const;
    ShortcutBinding binding(ShortcutAction action) const;
    void setBinding(ShortcutAction action, const ShortcutBinding &binding);
    // The first other action bound to `binding`, if any (no key is no conflict).
    std::optional<ShortcutAction> findConflict(ShortcutAction action, const ShortcutBinding &binding) const;
    // Gives `action` the combination and takes it from every other action that
    // held it: such an action falls back to its default when no action holds
    // that one, else it is left without a key. Two actions never share one.
    void overwriteBinding(ShortcutAction action, const ShortcutBinding &binding);
    void resetBinding(ShortcutAction action);
    void resetAllBindings();

    int getSeekDuration() const;
    void setSeekDuration(int seconds); // clamped to 1..30
    int getVolumeStep() const;
    void setVolumeStep(int step); // clamped to 1..20

private:
    std::shared_ptr<QSettings> m_settings;
};

} // namespace noxa

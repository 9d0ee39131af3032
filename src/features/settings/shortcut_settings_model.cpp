/*
 * Catches a key combination for the shortcut dialog and lists the rebindable actions with their
 * keys. ShortcutKeyCapture keeps the last combination caught; the dialog passes that object to
 * ShortcutSettingsModel, which checks it for conflicts and saves it. Row numbers index m_bindings,
 * whose order the constructor fixes, and no row is visible until load() has run with a store.
 * After a binding is written, the shortcut manager reloads and load() reads the rows back, so the
 * list shows what was stored.
 */
#include "features/settings/shortcut_settings_model.h"

#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/shortcuts/logical_keys.h"

#include <cmath>

namespace noxa {

// The order of the tests matters: key-ups and repeats go first, so a held Escape cancels once, and
// Escape comes before the modifiers are looked at, so it cancels with any of them held and can
// never be bound.
int ShortcutKeyCapture::handleKey(int qtKey, int modifiers, bool autoRepeat, bool release) {
    if (release || autoRepeat)
        return Ignored;
    if (qtKey == Qt::Key_Escape)
        return Cancel;
    // Pressing Ctrl on the way to Ctrl+K arrives as a key of its own. Ignoring it leaves an
    // earlier capture and the refused flag as they were until the real key comes.
    if (qtKey == Qt::Key_Control || qtKey == Qt::Key_Shift || qtKey == Qt::Key_Alt || qtKey == Qt::Key_AltGr ||
        qtKey == 0 || qtKey == Qt::Key_unknown)
        return Ignored;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Tab and Shift+Tab move the focus (Ctrl+Tab does not): the combination
    // caught before, if any, stays.
    if ((qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        m_refused = true;
        emit changed();
        return Refused;
    }
    // A key that maps to kUnboundKey is dropped, because a binding holding that value could not be
    // told from no key at all.
    const quint64 key = LogicalKey::fromQtKey(qtKey);
    if (key == ShortcutBinding::kUnboundKey)
        return Ignored;
    // With Ctrl+Shift+K the three flags become true, true, false, in the order control, shift,
    // alt. Other modifiers, such as Meta or the keypad flag, are left out.
    m_binding = ShortcutBinding{key, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier),
                                mods.testFlag(Qt::AltModifier)};
    m_refused = false;
    emit changed();
    return Captured;
}

int ShortcutKeyCapture::keyOnConfirm(int qtKey, int modifiers, bool autoRepeat) {
    if (autoRepeat)
        return Stay;
    // Qt marks Enter on the numeric keypad with KeypadModifier; without the mask that key would
    // count as modified and not press the button. Ctrl+Enter still gives Stay. Only the Press keys
    // look at the modifiers, so Shift+Tab recaptures like Tab.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    switch (qtKey) {
    case Qt::Key_Escape:
    case Qt::Key_Back: return Dismiss;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Recapture;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space: return mods == Qt::NoModifier ? Press : Stay;
    default: return Stay;
    }
}

// A refusal without a capture also counts as something to clear, since the dialog shows it.
void ShortcutKeyCapture::clear() {
    if (!m_binding && !m_refused)
        return;
    m_binding.reset();
    m_refused = false;
    emit changed();
}

// Without a current scope the store is null: load() then returns at once, the model stays in its
// loading state with no rows, and bindings cannot be saved or reset.
ShortcutSettingsModel::ShortcutSettingsModel(QObject *parent)
    : ShortcutSettingsModel(AppScope::current() ? AppScope::current()->settings() : nullptr, parent) {}

ShortcutSettingsModel::ShortcutSettingsModel(std::shared_ptr<QSettings> store, QObject *parent)
    : QAbstractListModel(parent), m_store(std::move(store)) {
    // Rows stand in the order of the default table whatever order the store keeps.
    for (const auto &row : ShortcutConfig::defaults())
        m_bindings.append({row.action, ShortcutBinding::fromConfig(row)});
}

// The defaults are in m_bindings from construction on but stay hidden while loading, so a view
// never shows them in place of the user's keys. A valid parent has no children, as the list is
// flat.
int ShortcutSettingsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || m_loading ? 0 : int(m_bindings.size());
}

// titleAt() comes through here too: index() gives an invalid index for a row outside rowCount(),
// and the title is then an empty string.
QVariant ShortcutSettingsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_bindings.size())
        return {};
    const auto &[action, binding] = m_bindings[index.row()];
    const auto config = ShortcutConfig::getConfig(action);
    switch (role) {
    case ActionRole: return actionName(action);
    case TitleRole: return config ? config->displayName() : actionName(action);
    case DescriptionRole: return config ? config->description() : QString();
    case LabelRole: return binding.displayLabel();
    // The section follows from the numeric value of the action: 9 is still "playback", 10 is
    // already "settings". Renumbering the actions moves rows between the sections.
    case SectionRole: return int(action) < 10 ? QStringLiteral("playback") : QStringLiteral("settings");
    case EditingRole: return index.row() == m_editing;
    default: return {};
    }
}

QHash<int, QByteArray> ShortcutSettingsModel::roleNames() const {
    return {{ActionRole, "action"},   {TitleRole, "title"},     {DescriptionRole, "description"},
            {LabelRole, "keyLabel"},  {SectionRole, "section"}, {EditingRole, "editing"}};
}

// -1 is the initial value and matches no row. Only the row left and the row entered are announced,
// and m_editing is changed first so that both read the new state; going from 2 to -1 announces row
// 2 alone.
void ShortcutSettingsModel::setEditingRow(int row) {
    if (row == m_editing)
        return;
    const int old = std::exchange(m_editing, row);
    for (int r : {old, row})
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r), index(r), {EditingRole});
    emit editingRowChanged();
}

void ShortcutSettingsModel::load() {
    if (!m_store)
        return;
    const ShortcutSettings store(m_store);
    const ShortcutBindings stored = store.getAllBindings();
    const bool wasLoading = m_loading;
    // Matches by action and not by position, so the rows keep their order. An action the store
    // does not return keeps the binding it had.
    const auto read = [&] {
        for (auto &[action, binding] : m_bindings)
            for (const auto &[a, b] : stored)
                if (a == action)
                    binding = b;
    };
    // rowCount() jumps from 0 to the full count when m_loading is cleared, so that has to happen
    // between the begin and end of the reset, or views would miss the new rows.
    if (wasLoading) {
        beginResetModel();
        read();
        m_loading = false;
        endResetModel();
    } else {
        // The rows stay and only their keys change: rows made anew would take
        // the keys or the remote from the row just saved or reset with them.
        read();
        emit dataChanged(index(0), index(rowCount() - 1), {LabelRole});
    }
    // Both steps share one signal, so both members are set before it is sent.
    const int seek = store.getSeekDuration();
    const int volume = store.getVolumeStep();
    if (seek != m_seek || volume != m_volume) {
        m_seek = seek;
        m_volume = volume;
        emit stepsChanged();
    }
    // Sent last, so a page that waits for it finds the rows and both steps filled in.
    if (wasLoading)
        emit loadingChanged();
}

// Asks the store and not the rows. The empty string also covers a row out of range and a capture
// that holds no key yet.
QString ShortcutSettingsModel::conflictName(int row, ShortcutKeyCapture *capture) const {
    if (!m_store || !capture || !capture->binding() || row < 0 || row >= m_bindings.size())
        return {};
    const auto other = ShortcutSettings(m_store).findConflict(m_bindings[row].first, *capture->binding());
    if (!other)
        return {};
    const auto config = ShortcutConfig::getConfig(*other);
    return config ? config->displayName() : actionName(*other);
}

// Overwriting can change a second action, the one that gives the combination up. afterWrite()
// reads back every row, so that one is updated as well.
void ShortcutSettingsModel::save(int row, ShortcutKeyCapture *capture) {
    if (!m_store || !capture || !capture->binding() || row < 0 || row >= m_bindings.size())
        return;
    ShortcutSettings(m_store).overwriteBinding(m_bindings[row].first, *capture->binding());
    afterWrite();
}

void ShortcutSettingsModel::resetRow(int row) {
    if (!m_store || row < 0 || row >= m_bindings.size())
        return;
    ShortcutSettings(m_store).resetBinding(m_bindings[row].first);
    afterWrite();
}

void ShortcutSettingsModel::resetAll() {
    if (!m_store)
        return;
    ShortcutSettings(m_store).resetAllBindings();
    afterWrite();
}

// Rounds to the nearest whole number, halves away from zero: 7.5 gives 8. The page's number
// changes first, even without a store. No load() follows as it does for bindings, but the manager
// must still reload to use the new step.
void ShortcutSettingsModel::setSeekDuration(double seconds) {
    const int v = int(std::lround(seconds));
    if (v != m_seek) {
        m_seek = v;
        emit stepsChanged();
    }
    if (!m_store)
        return;
    ShortcutSettings(m_store).setSeekDuration(v);
    AppShortcutManager::instance().reloadSettings();
}

void ShortcutSettingsModel::setVolumeStep(double percent) {
    const int v = int(std::lround(percent));
    if (v != m_volume) {
        m_volume = v;
        emit stepsChanged();
    }
    if (!m_store)
        return;
    ShortcutSettings(m_store).setVolumeStep(v);
    AppShortcutManager::instance().reloadSettings();
}

// The manager reloads before the rows are read back, so when a view hears of the new keys they are
// already in force.
void ShortcutSettingsModel::afterWrite() {
    AppShortcutManager::instance().reloadSettings();
    load();
}

} // namespace noxa

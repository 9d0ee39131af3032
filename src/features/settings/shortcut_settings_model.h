#pragma once

#include "core/shortcuts/shortcut_settings.h"

#include <QAbstractListModel>
#include <QSettings>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace noxa {

// What the key capture dialog has caught so far. A modifier alone is never
// caught; Escape cancels; any other key-down replaces the capture, with the
// modifiers held at that moment (Meta is never a modifier, only a key).
class ShortcutKeyCapture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(bool control READ control NOTIFY changed)
    Q_PROPERTY(bool shift READ shift NOTIFY changed)
    Q_PROPERTY(bool alt READ alt NOTIFY changed)
    // The combination as the badges print it; empty until a key is caught.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // The last key was Tab (or Shift+Tab), which is never caught: it moves
    // among the controls wherever the keys are, the player's too, so bound
    // it would never act. The dialog says so until the next key is caught.
    Q_PROPERTY(bool refused READ refused NOTIFY changed)

public:
    enum Result { Ignored, Captured, Cancel, Refused };
    Q_ENUM(Result)
    // What a key does on Confirm, where the keys go once a combination was
    // caught: `Press` is the button's own (Enter, OK, Space save it),
    // `Recapture` goes back to the box to catch another, `Dismiss` closes
    // the dialog as Cancel does, `Stay` does nothing.
    enum ConfirmKey { Press, Recapture, Dismiss, Stay };
    Q_ENUM(ConfirmKey)

    using QObject::QObject;

    bool hasKey() const { return m_binding.has_value(); }
    bool control() const { return m_binding && m_binding->control; }
    bool shift() const { return m_binding && m_binding->shift; }
    bool alt() const { return m_binding && m_binding->alt; }
    QString label() const { return m_binding ? m_binding->displayLabel() : QString(); }
    bool refused() const { return m_refused; }
    std::optional<ShortcutBinding> binding() const { return m_binding; }

    // One key event that reached the dialog (`release` for key-ups).
    Q_INVOKABLE int handleKey(int qtKey, int modifiers, bool autoRepeat, bool release = false);
    Q_INVOKABLE void clear();
    // One key-down on Confirm. Up, Left and Tab either way lead back to the
    // box (the dialog's round has these two stops); Escape and the remote's
    // Back dismiss. A held key's repeats do nothing: an Enter held as it is
    // caught must not save it at once.
    Q_INVOKABLE static int keyOnConfirm(int qtKey, int modifiers, bool autoRepeat);

signals:
    void changed();

private:
    std::optional<ShortcutBinding> m_binding;
    bool m_refused = false;
};

// The fifteen rebindable actions with their current combinations, and the
// seek and volume steps. Every change is written to the store at once, the
// shortcut manager is told, and the rows are read back from the store.
class ShortcutSettingsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int seekDuration READ seekDuration NOTIFY stepsChanged)
    Q_PROPERTY(int volumeStep READ volumeStep NOTIFY stepsChanged)
    Q_PROPERTY(int editingRow READ editingRow WRITE setEditingRow NOTIFY editingRowChanged)

public:
    enum Role { ActionRole = Qt::UserRole + 1, TitleRole, DescriptionRole, LabelRole, SectionRole, EditingRole };

    // Reads the program's store (`AppScope`); tests hand one in.
    explicit ShortcutSettingsModel(QObject *parent = nullptr);
    explicit ShortcutSettingsModel(std::shared_ptr<QSettings> store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    int seekDuration() const { return m_seek; }
    int volumeStep() const { return m_volume; }
    int editingRow() const { return m_editing; }
    void setEditingRow(int row);

    Q_INVOKABLE void load();
    Q_INVOKABLE QString titleAt(int row) const { return data(index(row), TitleRole).toString(); }
    // The name of the other action that already has the caught combination;
    // "" when none (an action is never its own conflict).
    Q_INVOKABLE QString conflictName(int row, ShortcutKeyCapture *capture) const;
    // Stores the caught combination for the row's action; with a conflict the
    // other action gives the combination up (see ShortcutSettings).
    Q_INVOKABLE void save(int row, ShortcutKeyCapture *capture);
    Q_INVOKABLE void resetRow(int row);
    Q_INVOKABLE void resetAll();
    // Slider values, taken to the nearest whole number and clamped by the store.
    Q_INVOKABLE void setSeekDuration(double seconds);
    Q_INVOKABLE void setVolumeStep(double percent);

signals:
    void loadingChanged();
    void stepsChanged();
    void editingRowChanged();

private:
    void afterWrite();

    std::shared_ptr<QSettings> m_store;
    ShortcutBindings m_bindings;
    int m_seek = 5;
    int m_volume = 5;
    int m_editing = -1;
    bool m_loading = true;
};

} // namespace noxa

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace noxa {

class ExternalPlayerListNotifier;

// What the external player page does with the player list: a path typed or
// picked for an entry, a custom entry added or removed. The list notifier
// stores every change at once.
class ExternalPlayerSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ExternalPlayerSettingsController(QObject *parent = nullptr);
    ExternalPlayerSettingsController(ExternalPlayerListNotifier *players, QObject *parent);

    // The whole text as typed (not trimmed), so every keystroke is kept.
    Q_INVOKABLE void setPath(const QString &id, const QString &path);
    Q_INVOKABLE void remove(const QString &id);
    // Adds a custom entry from the dialog's fields; a blank name or path
    // adds nothing (false). An empty template takes the default one.
    Q_INVOKABLE bool add(const QString &name, const QString &path, const QString &arguments, const QString &iconId);
    // Icon choices of the add dialog as {id, glyph}, in the dialog's order.
    Q_INVOKABLE static QVariantList iconChoices();
    Q_INVOKABLE static QString defaultArguments();

    // The clock the new entry's id is made from (tests fix it).
    std::function<qint64()> now;

private:
    QPointer<ExternalPlayerListNotifier> m_players;
};

} // namespace noxa

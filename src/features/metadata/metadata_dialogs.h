#pragma once

#include <QJSValue>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQmlEngine;
class QJSEngine;

namespace noxa {

// Opens the metadata dialogs over the window. A dialog is made in the
// engine's root context, not in the context of the menu that asked: menus
// are gone (and their contexts with them) as soon as an entry is chosen,
// while the dialog and the callback it ends with must outlive them.
class MetadataDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MetadataDialogs *create(QQmlEngine *, QJSEngine *);

    // `dialog` names one of the dialogs ("MetadataEditDialog", ...);
    // `requester` is the QML object that asks (its engine makes the dialog),
    // `overlay` the window's popup layer. `onChanged` runs when the
    // dialog reports a change (resolves true). False when nothing opened.
    Q_INVOKABLE bool open(const QString &dialog, QObject *requester, QQuickItem *overlay, const QVariantMap &properties,
                          const QJSValue &onChanged);

private:
    MetadataDialogs() = default;
};

// Runs the opener's callback once its dialog closed with a change, then
// lets the dialog go.
class MetadataDialogWatcher : public QObject {
    Q_OBJECT
public:
    MetadataDialogWatcher(QObject *dialog, QJSValue onChanged, QString name);

public slots:
    void dialogClosed();

private:
    QObject *m_dialog;
    QJSValue m_onChanged;
    QString m_name;
};

} // namespace noxa

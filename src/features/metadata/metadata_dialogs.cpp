/*
 * Creates one of four known QML dialogs, makes the overlay its owner and attaches a watcher to its
 * `closed` signal. The watcher is the dialog's child, so the two go together, whether the dialog
 * closes or the overlay is destroyed first.
 */
#include "features/metadata/metadata_dialogs.h"

#include "core/logging/app_logger.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace noxa {

MetadataDialogs *MetadataDialogs::create(QQmlEngine *, QJSEngine *) {
    static MetadataDialogs *instance = new MetadataDialogs();
    // The instance has no parent and is kept in a static, so the engine must not delete it: later
    // calls return the same pointer.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

bool MetadataDialogs::open(const QString &dialog, QObject *requester, QQuickItem *overlay, const QVariantMap &properties,
                           const QJSValue &onChanged) {
    static const QStringList known{QStringLiteral("MetadataEditDialog"), QStringLiteral("MetadataIdentifyDialog"),
                                   QStringLiteral("MetadataRefreshDialog"), QStringLiteral("MetadataImageEditDialog")};
    QQmlEngine *engine = requester ? qmlEngine(requester) : nullptr;
    if (!engine || !overlay || !known.contains(dialog))
        return false;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Noxa/%1.qml").arg(dialog)));
    QVariantMap initial = properties;
    // This is the QML `parent` property, set during creation; the setParent() call further down
    // sets the QObject owner, which is a separate relation.
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(overlay));
    QObject *object = component.createWithInitialProperties(initial, engine->rootContext());
    if (!object) {
        AppLogger::ui().error(QStringLiteral("Dialog not created: ") + dialog, component.errorString());
        return false;
    }
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    // The dialog belongs to the window's layer: it goes with the window.
    object->setParent(overlay);
    // The signal is connected by name because the dialog is a QML type. If it has no `closed`
    // signal, nothing would ever release it, so it is deleted at once, watcher included.
    auto *watcher = new MetadataDialogWatcher(object, onChanged, dialog);
    if (!connect(object, SIGNAL(closed()), watcher, SLOT(dialogClosed()))) {
        delete object;
        return false;
    }
    QMetaObject::invokeMethod(object, "open");
    return true;
}

MetadataDialogWatcher::MetadataDialogWatcher(QObject *dialog, QJSValue onChanged, QString name)
    : QObject(dialog), m_dialog(dialog), m_onChanged(std::move(onChanged)), m_name(std::move(name)) {}

void MetadataDialogWatcher::dialogClosed() {
    // Read after the dialog's own close handling: `result` is what it closed with.
    const QVariant result = m_dialog->property("result");
    // Only a real boolean true counts as a change; an unset result, a string or the number 1 does
    // not run the callback.
    if (result.typeId() == QMetaType::Bool && result.toBool() && m_onChanged.isCallable()) {
        const QJSValue outcome = m_onChanged.call();
        if (outcome.isError())
            AppLogger::ui().warning(QStringLiteral("Callback after ") + m_name + QStringLiteral(" failed"),
                                    outcome.toString());
    }
    // Deletion is deferred because this slot runs inside the dialog's own signal, and the watcher
    // would be destroyed along with it.
    m_dialog->deleteLater();
}

} // namespace noxa

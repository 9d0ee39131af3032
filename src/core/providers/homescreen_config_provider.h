#pragma once

#include "core/api/models/item_models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <optional>

namespace noxa {

class EmbyApi;

// What the home page shows, per user on the server: seven section slots, the
// library order and the two library exclusion lists.
struct HomescreenConfigState {
    static constexpr int kSlotCount = 7;
    QStringList sections;
    QStringList orderedViews;
    QStringList latestItemsExcludes;
    QStringList myMediaExcludes;

    static HomescreenConfigState defaults();
    static QStringList defaultSections();
    bool operator==(const HomescreenConfigState &) const = default;
};

// The libraries in the user's order: listed ids first, the rest in server order.
QList<MediaLibrary> sortLibraries(const QList<MediaLibrary> &libraries, const QStringList &ids);

// Holds the home configuration for the signed-in user. It loads when first
// used and again whenever the signed-in user or the server changes, so the
// next user never sees the previous one's sections. Changes show at once and
// are written back one after another, each reading the whole server object
// afresh; a write queued for a user who has gone is dropped.
class HomescreenConfigNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed)
    Q_PROPERTY(QStringList orderedViews READ orderedViews NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The failure of the last load ("" after a successful one). The published
    // state is then the defaults, which nothing is written from.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    HomescreenConfigNotifier(EmbyApi *api, std::function<void()> invalidateLibraries, QObject *parent = nullptr);

    const std::optional<HomescreenConfigState> &state() const { return m_state; }
    HomescreenConfigState valueOrDefaults() const { return m_state.value_or(HomescreenConfigState::defaults()); }
    bool hasValue() const { return m_state.has_value(); }
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    QStringList sections() const { return valueOrDefaults().sections; }
    QStringList orderedViews() const { return valueOrDefaults().orderedViews; }

    // Loads once; views call it when they first need the configuration.
    Q_INVOKABLE void ensureLoaded();
    // Loads again (a page's "Retry").
    Q_INVOKABLE void retry() { m_requested = true; reload(); }
    // Loads for whoever is signed in now (the sign-in state calls it on a change).
    void userChanged();
    QCoro::Task<> reload();

    Q_INVOKABLE void setSection(int index, const QString &key);
    Q_INVOKABLE void reorderViews(const QStringList &ids);
    // A write is being sent or waits.
    bool writing() const { return m_writing; }

signals:
    void changed();
    void writesDone();

private:
    struct Write {
        QString userId;
        std::function<QCoro::Task<>()> run;
    };
    void publish(std::optional<HomescreenConfigState> state);
    void enqueue(std::function<QCoro::Task<>()> run);
    QCoro::Task<> drain();
    QCoro::Task<> loadFromServer(quint64 gen);

    QPointer<EmbyApi> m_api;
    std::function<void()> m_invalidateLibraries;
    std::optional<HomescreenConfigState> m_state;
    bool m_requested = false;
    quint64 m_generation = 0;
    QString m_loadedFor;
    std::deque<Write> m_writes;
    bool m_writing = false;
    bool m_loading = false;
    QString m_error;
};

} // namespace noxa

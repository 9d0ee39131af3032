#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <nlohmann/json.hpp>

namespace noxa::test {

// A stand-in Emby server on 127.0.0.1 for the player: playback information for
// one item, its direct stream served from a real file with byte ranges, and the
// playback reports, all recorded.
class MediaStandInServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;
        QString query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        nlohmann::ordered_json body;
    };

    MediaStandInServer(QString itemId, QString mediaFile, QObject *parent = nullptr);
    QString baseUrl() const;

    QList<Request> requestsTo(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }

    // Answer of POST /Items/{id}/PlaybackInfo.
    nlohmann::ordered_json playbackInfo;
    // Holds playback-information answers until release().
    bool holdPlaybackInfo = false;
    void release();

signals:
    void released();

private:
    void onConnection();
    void respond(class QTcpSocket *socket, const Request &request, const QByteArray &range);

    QTcpServer m_server;
    QString m_itemId;
    QString m_file;
    QList<Request> m_requests;
};

} // namespace noxa::test

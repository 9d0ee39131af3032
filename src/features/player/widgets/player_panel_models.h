#pragma once

#include "features/player/player_state.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace noxa {

// The rows of one side panel: tracks, sources, speeds or episodes. Rows are
// replaced whole when a panel opens; only the selection moves while it is open.
class PlayerPanelListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the panel presenter")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    struct Row {
        QString title;
        QString subtitle;
        QVariant value;
        bool selected = false;
        // Episode cards only.
        // The premiere date and the run time, each whole: a narrow card
        // wraps its line between them, never inside one.
        QStringList details;
        QString imageUrl;
        double progress = 0;
        bool played = false;
        bool favorite = false;
    };
    enum Roles { TitleRole = Qt::UserRole + 1, SubtitleRole, ValueRole, SelectedRole, ImageUrlRole, ProgressRole,
                 PlayedRole, FavoriteRole, DetailsRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    // Marks the rows whose value `matches`; only changed rows are announced.
    void select(const std::function<bool(const QVariant &)> &matches);
    Q_INVOKABLE QVariant valueAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].value : QVariant(); }
    Q_INVOKABLE int selectedRow() const;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

// The rows of the playback-information panel: section headings and label/value
// pairs, built from the engine's live values with the server's as fallback.
class PlaybackInfoModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the panel presenter")
    // The labels of the label/value rows: the panel sizes one label column
    // for all of them, wide enough for their longest word.
    Q_PROPERTY(QStringList labels READ labels NOTIFY labelsChanged)

public:
    // What the engine reports about the tracks it plays.
    struct EngineTrack {
        QString codec;
        qint64 width = 0;
        qint64 height = 0;
        double fps = 0;
        std::optional<double> bitrate;
        qint64 channels = 0;
        qint64 sampleRate = 0;
    };
    struct EngineValues {
        std::optional<EngineTrack> video;
        std::optional<EngineTrack> audio;
        QString pixelFormat, colorMatrix, colorLevels, primaries;
        qint64 paramsSampleRate = 0;
        qint64 paramsChannels = 0;
        std::optional<double> audioBitrate;
        std::optional<double> videoBitrate;
        std::optional<qint64> droppedFrames;
        std::optional<double> cacheSeconds;
    };
    struct Row {
        bool header = false;
        QString label;
        QString value;
        bool operator==(const Row &) const = default;
    };
    enum Roles { HeaderRole = Qt::UserRole + 1, LabelRole, ValueRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Updates in place: a refresh that changes one value repaints one row.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    QStringList labels() const;

    // Reads the engine's property tree by name. The track of each kind is the
    // one the engine has selected, not the first listed.
    static EngineValues readEngine(const std::function<QString(const QString &)> &get);
    static QList<Row> build(const EngineValues &engine, const PlayerTrackState &tracks, const PlaybackState &playback);

signals:
    void labelsChanged();

private:
    QList<Row> m_rows;
};


} // namespace noxa

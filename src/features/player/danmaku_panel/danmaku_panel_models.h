#pragma once

#include "core/api/unified_search_result.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace noxa {

// The fourteen source chips of the manual match tab, in the fixed order, each
// ticked when its id is among the selected sources.
class DanmakuSourceChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the comment panel")
public:
    enum Roles { SourceIdRole = Qt::UserRole + 1, NameRole, SelectedRole };

    explicit DanmakuSourceChipsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_ids.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Only the chips whose tick changed are announced.
    void setSelected(const QStringList &selected);

private:
    QStringList m_ids;
    QStringList m_selected;
};

// The manual search's results as one flat list the panel scrolls through:
// a card per source group, under an open card one row per show, under an
// open show one row per episode. Opening and closing inserts and removes
// rows, so the rows that stay keep their delegates (and the remote's focus).
class DanmakuMatchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the comment panel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Kind { GroupRow = 0, ShowRow = 1, EpisodeRow = 2 };
    Q_ENUM(Kind)
    enum Roles {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        SourceIdRole,
        IconRole,
        BadgeColorRole,
        CoverUrlRole,
        NumberTextRole,
        ExpandedRole,
    };

    struct Row {
        Kind kind;
        int group;
        int result = -1;
        int episode = -1;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces everything; only the first group starts open, every show closed.
    void setGroups(std::vector<UnifiedSearchResultGroup> groups);
    const std::vector<UnifiedSearchResultGroup> &groups() const { return m_groups; }
    const std::vector<Row> &rows() const { return m_rows; }

    // Opens or closes the group or show of `row`; episode rows do nothing.
    Q_INVOKABLE void toggle(int row);
    // The show and episode of an episode row; null when `row` is not one.
    const UnifiedSearchResult *resultAt(int row) const;
    const UnifiedEpisode *episodeAt(int row) const;

signals:
    void countChanged();

private:
    std::vector<Row> childRows(const Row &row) const;
    bool isExpanded(const Row &row) const;

    std::vector<UnifiedSearchResultGroup> m_groups;
    std::vector<bool> m_groupOpen;
    std::vector<std::vector<bool>> m_showOpen;
    std::vector<Row> m_rows;
};

} // namespace noxa

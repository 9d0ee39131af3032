/*
 * Backs the manual match tab with two list models: the source chips, and the search results
 * flattened from a tree of groups, shows and episodes. For the results, m_groups holds the data,
 * m_groupOpen and m_showOpen the open flags, and m_rows the visible rows, which point into
 * m_groups by index. setGroups rebuilds all four together; toggle changes only flags and rows, so
 * the indices stay valid until the next setGroups. The data and lookup methods start from a row
 * and follow its indices.
 */
#include "features/player/danmaku_panel/danmaku_panel_models.h"

#include "features/player/danmaku_panel/danmaku_panel_logic.h"

#include <QCoreApplication>

#include <utility>

namespace noxa {

DanmakuSourceChipsModel::DanmakuSourceChipsModel(QObject *parent)
    : QAbstractListModel(parent), m_ids(danmaku_panel::sourceOrder()) {}

QVariant DanmakuSourceChipsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const QString &id = m_ids[index.row()];
    switch (role) {
    case SourceIdRole:
        return id;
    case NameRole:
        // The chip's name comes from DanmakuSourceType, not from the panel's own platformName
        // table.
        return DanmakuSourceType::getDisplayName(id);
    case SelectedRole:
        return m_selected.contains(id);
    default:
        return {};
    }
}

QHash<int, QByteArray> DanmakuSourceChipsModel::roleNames() const {
    return {{SourceIdRole, "sourceId"}, {NameRole, "name"}, {SelectedRole, "selected"}};
}

void DanmakuSourceChipsModel::setSelected(const QStringList &selected) {
    // The new list is in place before any signal goes out, because views call data() again while
    // handling dataChanged. Going from dandan and youku to dandan and mango announces rows 3 and 5
    // only.
    const QStringList before = std::exchange(m_selected, selected);
    for (int i = 0; i < m_ids.size(); ++i)
        if (before.contains(m_ids[i]) != m_selected.contains(m_ids[i]))
            emit dataChanged(index(i), index(i), {SelectedRole});
}

// ------------------------------------------------------------------ results

QVariant DanmakuMatchResultsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const UnifiedSearchResultGroup &group = m_groups[size_t(row.group)];
    // These three roles apply to all kinds of row, so they are answered before the switch. The
    // index fields a row doesn't use stay at -1 and must not be followed.
    if (role == KindRole)
        return int(row.kind);
    if (role == ExpandedRole)
        return isExpanded(row);
    if (role == SourceIdRole)
        return group.source;
    switch (row.kind) {
    case GroupRow:
        switch (role) {
        case TitleRole:
            return group.sourceName;
        case SubtitleRole:
            return QCoreApplication::translate("DanmakuPanel", "%n result(s)", nullptr, int(group.results.size()));
        case IconRole:
            return danmaku_panel::sourceBadge(group.source).icon;
        case BadgeColorRole:
            return QVariant::fromValue(danmaku_panel::sourceBadge(group.source).color);
        default:
            return {};
        }
    case ShowRow: {
        const UnifiedSearchResult &r = group.results[size_t(row.result)];
        switch (role) {
        case TitleRole:
            return r.title;
        case SubtitleRole:
            return danmaku_panel::showSubtitle(r);
        case CoverUrlRole:
            return danmaku_panel::coverUrl(r.imageUrl);
        default:
            return {};
        }
    }
    case EpisodeRow: {
        const UnifiedEpisode &e = group.results[size_t(row.result)].episodes[size_t(row.episode)];
        switch (role) {
        case TitleRole:
            return e.title;
        case NumberTextRole:
            return e.number ? QString::number(*e.number) : QStringLiteral("?");
        default:
            return {};
        }
    }
    }
    return {};
}

// QML delegates bind to these names as text, so a rename here breaks them without a compile error.
QHash<int, QByteArray> DanmakuMatchResultsModel::roleNames() const {
    return {{KindRole, "kind"},         {TitleRole, "title"},          {SubtitleRole, "subtitle"},
            {SourceIdRole, "sourceId"}, {IconRole, "iconName"},        {BadgeColorRole, "badgeColor"},
            {CoverUrlRole, "coverUrl"}, {NumberTextRole, "numberText"}, {ExpandedRole, "expanded"}};
}

// Group rows carry result -1, so m_showOpen may be read only for show rows.
bool DanmakuMatchResultsModel::isExpanded(const Row &row) const {
    if (row.kind == GroupRow)
        return m_groupOpen[size_t(row.group)];
    if (row.kind == ShowRow)
        return m_showOpen[size_t(row.group)][size_t(row.result)];
    return false;
}

// Lists the rows that belong directly below an open group or show, without asking whether the row
// itself is open. A group of two shows, the second open with three episodes, gives five rows.
std::vector<DanmakuMatchResultsModel::Row> DanmakuMatchResultsModel::childRows(const Row &row) const {
    std::vector<Row> out;
    const auto &group = m_groups[size_t(row.group)];
    auto addEpisodes = [&](int result) {
        const auto &episodes = group.results[size_t(result)].episodes;
        for (int e = 0; e < int(episodes.size()); ++e)
            out.push_back(Row{EpisodeRow, row.group, result, e});
    };
    if (row.kind == GroupRow) {
        for (int r = 0; r < int(group.results.size()); ++r) {
            out.push_back(Row{ShowRow, row.group, r});
            // Show flags survive the closing of their group, so a reopened group brings back the
            // shows that were open in it.
            if (m_showOpen[size_t(row.group)][size_t(r)])
                addEpisodes(r);
        }
    } else if (row.kind == ShowRow) {
        addEpisodes(row.result);
    }
    return out;
}

void DanmakuMatchResultsModel::setGroups(std::vector<UnifiedSearchResultGroup> groups) {
    beginResetModel();
    m_groups = std::move(groups);
    m_groupOpen.assign(m_groups.size(), false);
    m_showOpen.clear();
    // One flag per show, in the same order as the group's results, since both are indexed by
    // Row::result.
    for (const auto &g : m_groups)
        m_showOpen.emplace_back(g.results.size(), false);
    // The first group must be marked open before the rows are built below, as that loop reads the
    // flags.
    if (!m_groupOpen.empty())
        m_groupOpen[0] = true;
    m_rows.clear();
    for (int g = 0; g < int(m_groups.size()); ++g) {
        const Row header{GroupRow, g};
        m_rows.push_back(header);
        if (m_groupOpen[size_t(g)])
            for (const Row &child : childRows(header))
                m_rows.push_back(child);
    }
    endResetModel();
    emit countChanged();
}

void DanmakuMatchResultsModel::toggle(int rowIndex) {
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()))
        return;
    // A copy, since erasing from or inserting into m_rows would invalidate a reference.
    const Row row = m_rows[size_t(rowIndex)];
    if (row.kind == EpisodeRow)
        return;
    const bool open = isExpanded(row);
    if (open) {
        // Everything below the row that is deeper than it.
        int end = rowIndex + 1;
        // The numeric order of Kind is the depth in the tree. Closing the first row of group,
        // show, episode, show, group stops at index 4 and removes rows 1 to 3.
        while (end < int(m_rows.size()) && int(m_rows[size_t(end)].kind) > int(row.kind))
            ++end;
        if (row.kind == GroupRow)
            m_groupOpen[size_t(row.group)] = false;
        else
            m_showOpen[size_t(row.group)][size_t(row.result)] = false;
        // beginRemoveRows takes an inclusive last row, so an empty range can't be expressed and is
        // skipped; a childless row only flips its flag.
        if (end > rowIndex + 1) {
            beginRemoveRows({}, rowIndex + 1, end - 1);
            m_rows.erase(m_rows.begin() + rowIndex + 1, m_rows.begin() + end);
            endRemoveRows();
        }
    } else {
        if (row.kind == GroupRow)
            m_groupOpen[size_t(row.group)] = true;
        else
            m_showOpen[size_t(row.group)][size_t(row.result)] = true;
        const std::vector<Row> children = childRows(row);
        if (!children.empty()) {
            // The last row is inclusive: three children under row 2 take rows 3 to 5.
            beginInsertRows({}, rowIndex + 1, rowIndex + int(children.size()));
            m_rows.insert(m_rows.begin() + rowIndex + 1, children.begin(), children.end());
            endInsertRows();
        }
    }
    // Rows change only below this one, so its index still holds.
    emit dataChanged(index(rowIndex), index(rowIndex), {ExpandedRole});
    emit countChanged();
}

// Show rows yield their result as well, not only episode rows. The pointer leads into m_groups and
// dangles after the next setGroups, so copy what must live longer.
const UnifiedSearchResult *DanmakuMatchResultsModel::resultAt(int row) const {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind == GroupRow)
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    return &m_groups[size_t(r.group)].results[size_t(r.result)];
}

// The pointer has the same lifetime as the one from resultAt.
const UnifiedEpisode *DanmakuMatchResultsModel::episodeAt(int row) const {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind != EpisodeRow)
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    return &m_groups[size_t(r.group)].results[size_t(r.result)].episodes[size_t(r.episode)];
}

} // namespace noxa

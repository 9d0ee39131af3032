/*
 * Turns the home configuration and the user's libraries into the rows of the home page and the
 * content of the hero's bottom band. HomeLayout::build() computes the whole layout from its
 * arguments alone. The model runs it again through rebuild() whenever the configuration, the
 * loaded libraries or the skipFirst switch changes, then publishes the result. Rows reach the view
 * through the model roles, the band through properties, and the My Media libraries through a list
 * model of their own.
 */
#include "features/home/home_sections_model.h"

#include "shared/scope/app_scope.h"

namespace noxa {

// With slots "resume", "latestmedia" and two libraries A and B, the rows are resume, latest A,
// latest B. With skipFirst they are just latest A and latest B, while the band still shows
// "resume", as it is read from slot 0 in either case.
HomeLayout HomeLayout::build(const QList<MediaLibrary> &libraries, const HomescreenConfigState &config,
                             bool skipFirst) {
    HomeLayout out;
    const QList<MediaLibrary> ordered = sortLibraries(libraries, config.orderedViews);
    for (const MediaLibrary &lib : ordered) {
        // The two exclusion lists are independent: a library hidden from My Media can still have a
        // latest row. Both results keep the sorted order.
        if (!config.myMediaExcludes.contains(lib.id))
            out.myMedia << lib;
        if (!config.latestItemsExcludes.contains(lib.id))
            out.latest << lib;
    }
    // A key that matches no branch, such as "none", adds no row, so row numbers don't correspond
    // to slot numbers.
    for (int slot = skipFirst ? 1 : 0; slot < config.sections.size(); ++slot) {
        const QString &key = config.sections.at(slot);
        if (key == QLatin1String("smalllibrarytiles") || key == QLatin1String("librarybuttons"))
            out.sections << HomeSection{QStringLiteral("myMedia"), key == QLatin1String("librarybuttons"), {}, {}, {}};
        else if (key == QLatin1String("resume"))
            out.sections << HomeSection{QStringLiteral("resume"), false, {}, {}, {}};
        else if (key == QLatin1String("resumeaudio"))
            out.sections << HomeSection{QStringLiteral("resumeAudio"), false, {}, {}, {}};
        else if (key == QLatin1String("nextup"))
            out.sections << HomeSection{QStringLiteral("nextUp"), false, {}, {}, {}};
        else if (key == QLatin1String("livetv"))
            out.sections << HomeSection{QStringLiteral("liveTv"), false, {}, {}, {}};
        else if (key == QLatin1String("activerecordings"))
            out.sections << HomeSection{QStringLiteral("activeRecordings"), false, {}, {}, {}};
        else if (key == QLatin1String("latestmedia"))
            for (const MediaLibrary &lib : out.latest)
                out.sections << HomeSection{QStringLiteral("latest"), false, lib.id, lib.name,
                                            lib.collectionType.value_or(QString())};
    }
    // value() returns an empty string when no slots are configured, which ends in the "empty"
    // band; at() would be out of range.
    const QString first = config.sections.value(0);
    if (first == QLatin1String("none"))
        out.bandKind = QString();
    else if (first == QLatin1String("smalllibrarytiles") || first == QLatin1String("librarybuttons"))
        out.bandKind = QStringLiteral("libraries");
    else if (first == QLatin1String("resume"))
        out.bandKind = QStringLiteral("resume");
    else if (first == QLatin1String("resumeaudio"))
        out.bandKind = QStringLiteral("resumeAudio");
    else if (first == QLatin1String("nextup"))
        out.bandKind = QStringLiteral("nextUp");
    else if (first == QLatin1String("latestmedia")) {
        // If My Media has no libraries, the kind stays "latest" with no library set, and the id
        // and name properties return empty strings.
        out.bandKind = QStringLiteral("latest");
        // The band takes the first library of My Media, not of the latest list.
        if (!out.myMedia.isEmpty())
            out.bandLatestLibrary = out.myMedia.first();
    } else {
        // Live TV and active recordings also end here: they can be rows, but the band has no form
        // for them.
        out.bandKind = QStringLiteral("empty");
    }
    return out;
}

HomeSectionsModel::HomeSectionsModel(QObject *parent)
    : HomeSectionsModel(AppScope::current() ? AppScope::current()->homescreenConfig() : nullptr, parent) {}

HomeSectionsModel::HomeSectionsModel(HomescreenConfigNotifier *config, QObject *parent)
    : QAbstractListModel(parent), m_config(config), m_myMedia(new LibraryListModel(nullptr, {}, this)) {
    if (m_config) {
        // Connected before ensureLoaded(), so a change reported during that call is not missed.
        // The rebuild below fills the rows at once from whatever values or defaults are at hand.
        connect(m_config, &HomescreenConfigNotifier::changed, this, &HomeSectionsModel::rebuild);
        m_config->ensureLoaded();
    }
    rebuild();
}

void HomeSectionsModel::setLibraries(LibraryListModel *libraries) {
    if (libraries == m_libraries)
        return;
    // Drops only the link to the previous list, which would otherwise go on triggering rebuilds.
    disconnect(m_librariesConnection);
    m_libraries = libraries;
    if (libraries) {
        m_librariesConnection = connect(libraries, &LibraryListModel::loaded, this, &HomeSectionsModel::rebuild);
        // Library cards need the client for their pictures.
        delete m_myMedia;
        // The new model starts empty and is filled by the rebuild at the end. When the list is set
        // to null the present model stays, and that rebuild empties it.
        m_myMedia = new LibraryListModel(libraries->imageApi(), {}, this);
    }
    // Sent before the rebuild, so a handler that reads the rows or the band here still sees the
    // old layout.
    emit librariesChanged();
    rebuild();
}

void HomeSectionsModel::setSkipFirst(bool on) {
    if (on == m_skipFirst)
        return;
    m_skipFirst = on;
    emit skipFirstChanged();
    rebuild();
}

void HomeSectionsModel::rebuild() {
    const HomescreenConfigState config =
        m_config ? m_config->valueOrDefaults() : HomescreenConfigState::defaults();
    HomeLayout next = HomeLayout::build(m_libraries ? m_libraries->libraries() : QList<MediaLibrary>{}, config,
                                        m_skipFirst);
    // Has to come before next is moved into m_layout. It runs in both cases below, because My
    // Media can change while the rows stay the same.
    m_myMedia->setLibraries(next.myMedia);
    // Resets the model only if a row differs, so a view keeps its delegates and scroll position
    // when just the band or My Media changed. A renamed library in a latest row does count, since
    // the name is part of the comparison.
    if (next.sections != m_layout.sections) {
        beginResetModel();
        m_layout = std::move(next);
        endResetModel();
    } else {
        m_layout = std::move(next);
    }
    // This is the signal declared in this class, which notifies the band properties, not the one
    // of the same name in QAbstractItemModel.
    emit layoutChanged();
}

int HomeSectionsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_layout.sections.size());
}

// The three library roles give empty strings for rows other than "latest". A row past the end
// gives an invalid value.
QVariant HomeSectionsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_layout.sections.size())
        return {};
    const HomeSection &s = m_layout.sections.at(index.row());
    switch (role) {
    case KindRole: return s.kind;
    case ButtonStyleRole: return s.buttonStyle;
    case LibraryIdRole: return s.libraryId;
    case LibraryNameRole: return s.libraryName;
    case LibraryTypeRole: return s.libraryType;
    default: return {};
    }
}

QHash<int, QByteArray> HomeSectionsModel::roleNames() const {
    return {{KindRole, "kind"}, {ButtonStyleRole, "buttonStyle"}, {LibraryIdRole, "libraryId"},
            {LibraryNameRole, "libraryName"}, {LibraryTypeRole, "libraryType"}};
}

} // namespace noxa

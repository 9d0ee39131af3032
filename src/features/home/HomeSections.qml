import QtQuick
import Noxa

// The configured home sections, in slot order, as a column.
Column {
    id: sections
    objectName: "homeSections"

    property HomeSectionsModel sectionsModel: null
    property HomeProviders providers: null
    // The page's actions (HomeActions).
    property var actions: null

    width: parent ? parent.width : 800

    Repeater {
        model: sections.sectionsModel

        delegate: Loader {
            id: slot
            required property string kind
            required property bool buttonStyle
            required property string libraryId
            required property string libraryName
            required property string libraryType

            width: sections.width
            sourceComponent: {
                switch (kind) {
                case "myMedia": return myMedia
                case "resume":
                case "resumeAudio":
                case "nextUp":
                case "latest": return itemsRow
                default: return null // live TV and recordings: this client has none to show
                }
            }

            Component {
                id: myMedia
                HomeMyMediaRow {
                    model: sections.sectionsModel ? sections.sectionsModel.myMedia : null
                    buttonStyle: slot.buttonStyle
                    onOpenLibrary: index => { if (sections.actions) sections.actions.openLibraryAt(model, index) }
                }
            }

            Component {
                id: itemsRow
                HomeItemsRow {
                    kind: slot.kind
                    libraryId: slot.libraryId
                    libraryName: slot.libraryName
                    model: {
                        const p = sections.providers
                        if (!p)
                            return null
                        switch (slot.kind) {
                        case "resume": return p.resumeItems
                        case "resumeAudio": return p.resumeAudio
                        case "nextUp": return p.nextUp
                        default: return p.latestItems(slot.libraryId)
                        }
                    }
                    title: {
                        switch (slot.kind) {
                        case "resume": return qsTr("Continue Watching")
                        case "resumeAudio": return qsTr("Continue Listening")
                        case "nextUp": return qsTr("Next Up")
                        default: return qsTr("Latest %1").arg(slot.libraryName)
                        }
                    }
                    titleClickable: slot.kind === "latest" || slot.kind === "resume"
                    onOpenItem: index => { if (sections.actions) sections.actions.openItem(model, index) }
                    onPlay: index => { if (sections.actions) sections.actions.play(model, index) }
                    onTitleTapped: {
                        if (!sections.actions)
                            return
                        if (slot.kind === "latest")
                            sections.actions.openLibrary(slot.libraryId, slot.libraryName, slot.libraryType)
                        else if (slot.kind === "resume")
                            sections.actions.openHistory()
                    }
                    onCardChanged: what => { if (sections.actions) sections.actions.cardChanged(slot.kind, what) }
                }
            }
        }
    }
}

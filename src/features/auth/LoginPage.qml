import QtQuick
import QtQuick.Layouts
import Noxa

// The sign-in page: server address (step 0), public users (step 1), user
// name and password (step 2). All state and decisions live in the
// LoginController; this file lays them out for the desktop, narrow and TV
// forms. A sign-in changes the signed-in state and the root replaces the page.
FocusScope {
    id: page
    objectName: "loginPage"

    property LoginController controller: LoginController {}
    readonly property LoginController ctl: controller
    readonly property bool tv: TvFocus.enabled
    readonly property real unit: tv ? 1.5 : 1
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real margin: mobile ? 16 : 24
    readonly property real maxContentWidth: (mobile ? 360 : 420) * unit
    property alias pickerDialog: serverPicker

    function focusStep() {
        // A dialog hands focus back when it closes; this runs again then.
        if (serverPicker.visible)
            return
        if (tv) {
            TvFocus.focusFirst(group)
            return
        }
        if (ctl.currentStep === 0)
            addressField.field.forceActiveFocus()
        else if (ctl.currentStep === 2)
            (ctl.hasSelectedUser ? passwordField : usernameField).field.forceActiveFocus()
        else
            // The first account, so Enter picks it and Tab and the arrows go
            // on from it; the address field the step hid would otherwise keep
            // the keys (Enter connecting again).
            users.focusFirst()
        // A step the pointer moved to shows no ring: the first Tab or arrow
        // shows it where the keys are (the first account), not past it.
        KeyboardFocus.partShown(page)
    }

    function openServerPicker() {
        pickerAdds = false
        serverPicker.open()
    }
    // "Add New Server" closed the picker: the address step takes the remote.
    property bool pickerAdds: false
    // On TV a picker left without a choice (Back, its close button) gives
    // the remote back to the control that opened it (its TvFocusReturn);
    // a choice or a new server moves on to the step's first control.
    function pickerClosed() {
        if (tv && serverPicker.result === undefined && !pickerAdds && TvFocus.remoteOnTargetIn(group))
            return
        focusStep()
    }

    Connections {
        target: page.controller
        function onChanged() {
            if (page.controller.currentStep !== page.shownStep) {
                page.shownStep = page.controller.currentStep
                Qt.callLater(page.focusStep)
            }
        }
    }
    property int shownStep: -1
    Component.onCompleted: {
        shownStep = ctl.currentStep
        Qt.callLater(focusStep)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1A2A1C" }
            GradientStop { position: 0.35; color: "#141814" }
            GradientStop { position: 1.0; color: "#0B0B0B" }
        }
    }
    // A soft accent light behind the logo.
    RadialGlow {
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height * 0.35
        width: Math.min(parent.width * 1.2, 1100)
        height: width * 0.8
        color: Qt.rgba(0.32, 0.71, 0.29, 0.16)
        reach: 0.5
    }

    TvFocusGroup {
        id: group
        anchors.fill: parent
        focus: true

        TvSafeArea {
            id: safeArea
            anchors.fill: parent

            // A landscape TV screen has the width for the brand beside the
            // form, and not always the height for it above: on a 720p
            // television the address step with a stored server would end
            // under the bottom edge. Narrow TV windows keep it above.
            readonly property real innerWidth: width - 2 * inset
            readonly property real innerHeight: height - 2 * inset
            readonly property real formWidth: Math.min(innerWidth - 2 * page.margin, page.maxContentWidth)
            // One width for every step's caption (a longer one wraps), so the
            // form does not move sideways from step to step.
            readonly property real brandWidth: 260 * page.unit
            readonly property real besideGap: 64 * page.unit
            readonly property bool beside: page.tv && brandWidth + besideGap + formWidth <= innerWidth
            readonly property real besideLeft: (innerWidth - brandWidth - besideGap - formWidth) / 2

            // The brand and the form, centred together while the form fits.
            Loader {
                id: tvBrand
                objectName: "loginBrand"
                readonly property real formHeight: column.implicitHeight + 2 * page.margin * page.unit
                active: page.tv
                visible: active
                sourceComponent: brandBlock
                x: safeArea.beside ? safeArea.besideLeft : (safeArea.innerWidth - width) / 2
                width: safeArea.beside ? safeArea.brandWidth : safeArea.formWidth
                height: active && item ? item.implicitHeight : 0
                y: safeArea.beside ? Math.max(0, (safeArea.innerHeight - height) / 2)
                   : Math.max(0, (safeArea.innerHeight - height - Math.min(formHeight, safeArea.innerHeight - height)) / 2)
            }

            // Made by file, once needed: see LoginScrollIndicator.
            Loader {
                // Checked once the layout has settled: while the page is
                // made the scroller is briefly shorter than the form.
                readonly property bool needed: scroller.height > 0 && scroller.contentHeight > scroller.height
                function make() {
                    if (needed && !item)
                        setSource("LoginScrollIndicator.qml", { flickable: scroller })
                }
                onNeededChanged: if (needed) Qt.callLater(make)
            }

            Flickable {
                id: scroller
                objectName: "loginScroller"
                // Beside the brand: the form's column with its margins.
                x: safeArea.beside ? safeArea.besideLeft + safeArea.brandWidth + safeArea.besideGap - page.margin : 0
                width: safeArea.beside ? safeArea.formWidth + 2 * page.margin : safeArea.innerWidth
                y: tvBrand.active && !safeArea.beside ? tvBrand.y + tvBrand.height : 0
                height: !tvBrand.active || safeArea.beside ? safeArea.innerHeight
                        : Math.min(tvBrand.formHeight, safeArea.innerHeight - y)
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight + 2 * page.margin * page.unit)
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Item {
                    width: scroller.width
                    height: scroller.contentHeight

                    ColumnLayout {
                        id: column
                        width: Math.min(parent.width - 2 * page.margin, page.maxContentWidth)
                        anchors.centerIn: parent
                        spacing: 16 * page.unit

                        // ---- Logo block ----
                        Loader {
                            Layout.fillWidth: true
                            active: !page.tv
                            visible: active
                            sourceComponent: brandBlock
                        }

                        // ---- Step 0: server selection and address ----
                        TvFocusHighlight {
                            id: serverBox
                            objectName: "serverSelection"
                            Layout.fillWidth: true
                            visible: ctl.currentStep === 0 && ctl.showServerSelection
                            focusable: visible
                            radius: 12 * page.unit
                            desktopKeys: true
                            activeFocusOnTab: !page.tv
                            implicitHeight: 64 * page.unit
                            onSelected: page.openServerPicker()

                            Rectangle {
                                anchors.fill: parent
                                radius: 12 * page.unit
                                color: serverBox.tvFocused ? "transparent"
                                     : serverAreaPointer.hovered ? "#262626" : "#1C1C1C"
                                border.width: 1
                                border.color: serverBox.keyFocused ? Theme.accent : Qt.rgba(1, 1, 1, 0.08)
                            }
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 14 * page.unit
                                anchors.rightMargin: 10 * page.unit
                                spacing: 12 * page.unit
                                Rectangle {
                                    implicitWidth: 36 * page.unit
                                    implicitHeight: 36 * page.unit
                                    radius: 8 * page.unit
                                    color: serverBox.tvFocused ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(0.32, 0.71, 0.29, 0.15)
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: "dns"
                                        size: 20 * page.unit
                                        color: serverBox.tvFocused ? serverBox.contentColor : Theme.accent
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    AppText {
                                        Layout.fillWidth: true
                                        text: ctl.hasSelectedServer ? ctl.selectedServerTitle : qsTr("Select Server")
                                        color: serverBox.tvFocused ? serverBox.contentColor
                                             : ctl.hasSelectedServer ? "white" : Theme.textSecondary
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodyLargeSize
                                        font.weight: Font.Medium
                                    }
                                    AppText {
                                        Layout.fillWidth: true
                                        visible: ctl.hasSelectedServer
                                        text: ctl.selectedServerUrl
                                        color: serverBox.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodySmallSize
                                    }
                                }
                                AppIcon {
                                    name: "arrow_drop_down"
                                    size: 24 * page.unit
                                    color: serverBox.tvFocused ? serverBox.contentColor : Theme.textSecondary
                                }
                            }
                            MouseArea {
                                id: serverArea
                                // Read from the pointer's place at every move (see TvScaleFocus).
                                HoverHandler { id: serverAreaPointer }
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.openServerPicker()
                            }
                        }

                        LoginTextField {
                            id: addressField
                            objectName: "addressField"
                            Layout.fillWidth: true
                            visible: ctl.currentStep === 0
                            label: qsTr("Server Address")
                            autofocus: true
                            iconName: "dns"
                            hint: qsTr("e.g. %1 %2 %3").arg("192.168.1.100:8096").arg(qsTr("or")).arg("emby.example.com")
                            text: ctl.serverAddress
                            onEdited: (t) => ctl.serverAddress = t
                            onSubmitted: ctl.connect()
                            field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                            field.objectName: "serverField"
                        }

                        // ---- Steps 1 and 2: the connected server ----
                        Rectangle {
                            objectName: "connectedServer"
                            Layout.fillWidth: true
                            visible: ctl.currentStep !== 0
                            implicitHeight: connectedRow.implicitHeight + 24 * page.unit
                            radius: 12 * page.unit
                            color: Qt.rgba(0.32, 0.71, 0.29, 0.10)
                            border.width: 1
                            border.color: Qt.rgba(0.32, 0.71, 0.29, 0.35)
                            RowLayout {
                                id: connectedRow
                                anchors.fill: parent
                                anchors.margins: 12 * page.unit
                                anchors.leftMargin: 14 * page.unit
                                spacing: 12 * page.unit
                                AppIcon { name: "check_circle"; size: 24 * page.unit; color: Theme.accent }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    AppText {
                                        Layout.fillWidth: true
                                        text: ctl.connectedServerName
                                        color: "white"
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodyLargeSize
                                        font.weight: Font.DemiBold
                                    }
                                    AppText {
                                        Layout.fillWidth: true
                                        visible: ctl.connectedServerVersion !== ""
                                        text: qsTr("Version %1").arg(ctl.connectedServerVersion)
                                        color: Theme.textSecondary
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodySmallSize
                                    }
                                }
                            }
                        }

                        // ---- Step 1: public users ----
                        AppText {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 4 * page.unit
                            visible: ctl.currentStep === 1 && ctl.publicUsers.length > 0
                            text: qsTr("Select Account")
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.titleSmallSize
                            font.weight: Font.Medium
                        }
                        Flow {
                            id: users
                            objectName: "publicUsers"
                            readonly property real cardWidth: 90 * page.unit
                            readonly property real gap: 12 * page.unit
                            readonly property int count: ctl.publicUsers.length + 1
                            readonly property int perRow: Math.max(1, Math.floor((column.width + gap) / (cardWidth + gap)))
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Math.min(count, perRow) * (cardWidth + gap) - gap
                            visible: ctl.currentStep === 1
                            spacing: gap

                            // Down from a tile with nothing under it goes to "Manual
                            // Login" when that starts a lower row; the nearest-in-line
                            // rule would pass it for the buttons below the grid.
                            function focusFirst() {
                                for (let i = 0; i < children.length; ++i) {
                                    if (children[i].activeFocusOnTab && children[i].visible) {
                                        children[i].forceActiveFocus()
                                        return
                                    }
                                }
                                users.forceActiveFocus()
                            }
                            function manualBelow(index) {
                                const last = count - 1
                                return index + perRow > last && Math.floor(index / perRow) < Math.floor(last / perRow)
                            }

                            Repeater {
                                model: ctl.publicUsers
                                delegate: TvScaleFocus {
                                    id: userCard
                                    required property var modelData
                                    required property int index
                                    objectName: "userCard" + index
                                    width: users.cardWidth
                                    height: userColumn.implicitHeight + 20 * page.unit
                                    focusable: users.visible
                                    focusRingRadius: 12 * page.unit
                                    autofocus: index === 0
                                    onTapped: ctl.selectPublicUser(index)
                                    Keys.onDownPressed: (event) => {
                                        event.accepted = TvFocus.enabled && users.manualBelow(index)
                                        if (event.accepted)
                                            manualCard.forceActiveFocus()
                                    }

                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 12 * page.unit
                                        color: userCard.tvFocused ? "#2E2E2E" : userCard.hovered ? "#242424" : "transparent"
                                        border.width: userCard.tvFocused ? 2 : 0
                                        border.color: "white"
                                    }
                                    Column {
                                        id: userColumn
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 10 * page.unit
                                        width: parent.width - 8
                                        spacing: 6 * page.unit
                                        UserAvatar {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            size: 48 * page.unit
                                            name: userCard.modelData.name
                                            imageUrl: userCard.modelData.imageUrl
                                        }
                                        AppText {
                                            width: parent.width
                                            horizontalAlignment: Text.AlignHCenter
                                            text: userCard.modelData.name
                                            color: "white"
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.bodyMediumSize
                                        }
                                        AppIcon {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            name: userCard.modelData.hasPassword ? "lock" : "lock_open"
                                            size: 12 * page.unit
                                            color: Theme.textSecondary
                                        }
                                    }
                                }
                            }

                            TvScaleFocus {
                                id: manualCard
                                objectName: "manualLoginCard"
                                width: users.cardWidth
                                height: manualColumn.implicitHeight + 20 * page.unit
                                focusable: users.visible
                                focusRingRadius: 12 * page.unit
                                onTapped: ctl.showManualLogin()
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 12 * page.unit
                                    color: manualCard.tvFocused ? "#2E2E2E" : manualCard.hovered ? "#242424" : "transparent"
                                    border.width: manualCard.tvFocused ? 2 : 0
                                    border.color: "white"
                                }
                                Column {
                                    id: manualColumn
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: 10 * page.unit
                                    width: parent.width - 8
                                    spacing: 6 * page.unit
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 48 * page.unit
                                        height: width
                                        radius: width / 2
                                        color: "#333333"
                                        AppIcon {
                                            anchors.centerIn: parent
                                            name: "person_add"
                                            size: 24 * page.unit
                                            color: "#BDBDBD"
                                        }
                                    }
                                    AppText {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: qsTr("Manual Login")
                                        color: "white"
                                        wrapMode: Text.Wrap
                                        elide: Text.ElideRight
                                        maximumLineCount: 2
                                        lineHeight: 0.9
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodySmallSize
                                    }
                                }
                            }
                        }

                        // ---- Step 2: user name or the selected user, then password ----
                        LoginTextField {
                            id: usernameField
                            objectName: "usernameField"
                            Layout.fillWidth: true
                            visible: ctl.currentStep === 2 && !ctl.hasSelectedUser
                            label: qsTr("Username")
                            autofocus: true
                            iconName: "person"
                            text: ctl.username
                            errorText: ctl.usernameError
                            onEdited: (t) => ctl.username = t
                            onSubmitted: passwordField.field.forceActiveFocus()
                            field.objectName: "usernameInput"
                        }
                        Rectangle {
                            objectName: "selectedUser"
                            Layout.fillWidth: true
                            visible: ctl.currentStep === 2 && ctl.hasSelectedUser
                            implicitHeight: 64 * page.unit
                            radius: 12 * page.unit
                            color: "#1C1C1C"
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.08)
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 12 * page.unit
                                anchors.rightMargin: 6 * page.unit
                                spacing: 12 * page.unit
                                UserAvatar {
                                    size: 40 * page.unit
                                    name: ctl.selectedUser.name || ""
                                    imageUrl: ctl.selectedUser.imageUrl || ""
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    AppText {
                                        Layout.fillWidth: true
                                        text: ctl.selectedUser.name || ""
                                        color: "white"
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodyLargeSize
                                        font.weight: Font.DemiBold
                                    }
                                    AppText {
                                        text: qsTr("Please enter password")
                                        color: Theme.textSecondary
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodySmallSize
                                    }
                                }
                                TvFocusableButton {
                                    objectName: "closeSelectedUser"
                                    radius: 20 * page.unit
                                    desktopKeys: true
                                    activeFocusOnTab: !page.tv
                                    focusable: parent.parent.visible
                                    implicitWidth: 40 * page.unit
                                    implicitHeight: 40 * page.unit
                                    onTapped: ctl.goBackToUserSelection()
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: "close"
                                        size: 20 * page.unit
                                        color: parent.parent.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textSecondary
                                    }
                                }
                            }
                        }
                        LoginTextField {
                            id: passwordField
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            visible: ctl.currentStep === 2
                            label: qsTr("Password")
                            autofocus: ctl.hasSelectedUser
                            iconName: "lock"
                            password: true
                            text: ctl.password
                            onEdited: (t) => ctl.password = t
                            onSubmitted: ctl.login()
                            field.objectName: "passwordInput"
                        }

                        // ---- Error card ----
                        Rectangle {
                            objectName: "errorCard"
                            Layout.fillWidth: true
                            visible: ctl.errorMessage !== ""
                            implicitHeight: errorRow.implicitHeight + 24 * page.unit
                            radius: 10 * page.unit
                            color: Qt.rgba(0.90, 0.22, 0.21, 0.12)
                            border.width: 1
                            border.color: Qt.rgba(0.90, 0.22, 0.21, 0.45)
                            RowLayout {
                                id: errorRow
                                anchors.fill: parent
                                anchors.margins: 12 * page.unit
                                spacing: 10 * page.unit
                                AppIcon {
                                    Layout.alignment: Qt.AlignTop
                                    name: "error_outline"
                                    size: 20 * page.unit
                                    color: "#EF5350"
                                }
                                AppText {
                                    objectName: "errorText"
                                    Layout.fillWidth: true
                                    text: ctl.errorMessage
                                    color: "#EF9A9A"
                                    wrapMode: Text.Wrap
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodyMediumSize
                                }
                            }
                        }

                        // ---- Primary button ----
                        PillButton {
                            id: primary
                            objectName: "primaryButton"
                            Layout.fillWidth: true
                            Layout.topMargin: 4 * page.unit
                            visible: ctl.currentStep !== 1
                            focusable: visible
                            text: ctl.currentStep === 0 ? qsTr("Connect") : qsTr("Sign In")
                            busy: ctl.isLoading
                            fill: Theme.accent
                            foreground: "white"
                            minHeight: 50 * page.unit
                            buttonRadius: 12 * page.unit
                            fontPixelSize: Theme.titleMediumSize
                            onClicked: ctl.currentStep === 0 ? ctl.connect() : ctl.login()
                        }

                        // ---- Bottom actions ----
                        // One row when they fit, else one under the other: a
                        // row wider than the column would widen the whole form
                        // past the window (TV texts are half as large again).
                        Grid {
                            id: actions
                            readonly property real rowWidth: {
                                let w = 0, n = 0
                                for (let i = 0; i < children.length; ++i) {
                                    if (children[i].visible) {
                                        w += children[i].implicitWidth
                                        ++n
                                    }
                                }
                                return w + Math.max(0, n - 1) * spacing
                            }
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 4 * page.unit
                            Layout.maximumWidth: column.width
                            columns: rowWidth <= column.width ? 4 : 1
                            horizontalItemAlignment: Grid.AlignHCenter
                            spacing: 8 * page.unit
                            PillButton {
                                objectName: "selectExistingServer"
                                visible: ctl.currentStep === 0 && ctl.hasStoredServers
                                focusable: visible
                                padding: 4
                                buttonRadius: 20 * page.unit
                                iconName: "list"
                                text: qsTr("Select Existing Server")
                                onClicked: page.openServerPicker()
                            }
                            PillButton {
                                objectName: "changeServerBack"
                                visible: ctl.currentStep === 1
                                focusable: visible
                                padding: 4
                                buttonRadius: 20 * page.unit
                                iconName: "arrow_back"
                                text: qsTr("Change Server")
                                onClicked: ctl.changeServer()
                            }
                            PillButton {
                                objectName: "selectUser"
                                visible: ctl.currentStep === 2 && ctl.publicUsers.length > 0
                                focusable: visible
                                padding: 4
                                buttonRadius: 20 * page.unit
                                iconName: "arrow_back"
                                text: qsTr("Select User")
                                onClicked: ctl.goBackToUserSelection()
                            }
                            PillButton {
                                objectName: "changeServer"
                                visible: ctl.currentStep === 2
                                focusable: visible
                                padding: 4
                                buttonRadius: 20 * page.unit
                                iconName: "swap_horiz"
                                text: qsTr("Change Server")
                                onClicked: page.openServerPicker()
                            }
                        }
                    }
                }
            }
        }
    }

    // The logo, the name and the step's caption. On TV they stay put above
    // the form: the form scrolls to keep the remote's focus in view, and on
    // a television (or a small TV window) that would carry the logo off the
    // top. Elsewhere they scroll with the form.
    Component {
        id: brandBlock
        ColumnLayout {
            spacing: 16 * page.unit
            Item {
                objectName: "loginLogo"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 88 * page.unit
                implicitHeight: 88 * page.unit
                SoftGlow {
                    anchors.fill: logoTile
                    anchors.margins: -glowRadius
                    glowRadius: 18 * page.unit
                    spread: 0.1
                    color: Qt.rgba(0.32, 0.71, 0.29, 0.45)
                    cornerRadius: logoTile.radius
                }
                Rectangle {
                    id: logoTile
                    anchors.fill: parent
                    radius: 20 * page.unit
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "#62C95A" }
                        GradientStop { position: 1.0; color: "#3E9A38" }
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 3 * page.unit
                        name: "play_arrow"
                        size: 56 * page.unit
                        color: "white"
                    }
                }
            }
            AppText {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4 * page.unit
                text: "noxa"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 30 * page.unit
                font.weight: Font.Bold
                font.letterSpacing: 1
            }
            AppText {
                objectName: "stepCaption"
                Layout.fillWidth: true
                Layout.bottomMargin: 24 * page.unit
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: page.ctl.currentStep === 0 ? qsTr("Connect to Server")
                    : page.ctl.currentStep === 1 ? qsTr("Select User")
                    : qsTr("Sign in to your account")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyLargeSize
            }
        }
    }

    TvDialog {
        id: serverPicker
        objectName: "serverPicker"
        // The picker is named by file: as a type here it would be compiled
        // with the page, with the style it imports, before the first frame.
        contentComponent: Component {
            Loader {
                id: picker
                focus: true
                Component.onCompleted: setSource("QuickServerSelectDialog.qml", { currentServerId: ctl.selectedServerId })
                Binding {
                    target: picker.item
                    property: "currentServerId"
                    value: ctl.selectedServerId
                    when: picker.item !== null
                }
                Connections {
                    target: picker.item
                    function onServerSelected(serverId) {
                        ctl.serverPicked(serverId)
                        serverPicker.done(serverId)
                    }
                    function onAddServer() {
                        page.pickerAdds = true
                        serverPicker.done(undefined)
                        ctl.addServerRequested()
                    }
                    function onCloseRequested() { serverPicker.done(undefined) }
                }
            }
        }
        onClosed: Qt.callLater(page.pickerClosed)
    }
}

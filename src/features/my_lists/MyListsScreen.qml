import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The second tab: the listener's lists and, for a DJ, the DJ's own sessions. Each entry opens its
// page; Tab and the arrow keys reach the entries, Enter or Space opens one.
Page {
    id: root

    readonly property alias viewModel: viewModel

    readonly property var listenerEntries: [
        { entry: MyListsViewModel.Discovered, label: "Sesiones Descubiertas (Votadas)", icon: "star_border",
          tint: AppTheme.amber },
        { entry: MyListsViewModel.Started, label: "Sesiones Empezadas", icon: "history", tint: AppTheme.blueGrey },
        { entry: MyListsViewModel.PendingRating, label: "Pendiente de Puntuar", icon: "pending_actions",
          tint: AppTheme.orange }
    ]
    readonly property var djEntry: ({ entry: MyListsViewModel.OwnDjSessions, label: "Mis Sesiones Propias (DJ)",
                                      icon: "mic", tint: AppTheme.primaryOnDark })

    title: "Mis Listas"

    header: TitleBar {
        title: "Mis Listas"
    }

    MyListsViewModel {
        id: viewModel
    }

    ListView {
        id: entries
        objectName: "entryList"
        anchors.fill: parent
        // Rows scroll out of sight below the transparent title bar, as on every page.
        clip: true
        focus: true
        keyNavigationEnabled: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        model: viewModel.djEntryStatus === ListStatus.Ready ? root.listenerEntries.concat([root.djEntry])
                                                             : root.listenerEntries

        delegate: ItemDelegate {
            id: entryRow

            required property int index
            required property var modelData

            objectName: "entry" + index
            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            implicitHeight: 64
            leftPadding: AppTheme.spacingL
            rightPadding: AppTheme.spacingL
            text: modelData.label
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: viewModel.open(modelData.entry)

            // Entries are parted by a thin line.
            Rectangle {
                visible: entryRow.index > 0
                width: parent.width
                height: 1
                color: AppTheme.outlineColor
            }

            background: Rectangle {
                color: entryRow.down ? AppTheme.pressedSurface : entryRow.hovered ? AppTheme.faintSurface : "transparent"
                border.width: entryRow.visualFocus ? AppTheme.focusRingWidth : 0
                border.color: AppTheme.primary
            }

            contentItem: RowLayout {
                spacing: AppTheme.spacingXl

                MaterialIcon {
                    objectName: "entryIcon"
                    name: entryRow.modelData.icon
                    color: entryRow.modelData.tint
                }
                Label {
                    Layout.fillWidth: true
                    text: entryRow.text
                    color: AppTheme.displayTextColor
                    font.pixelSize: AppTheme.titleMediumFontSize
                    elide: Text.ElideRight
                }
                MaterialIcon {
                    name: "chevron_right"
                    color: AppTheme.bodyTextColor
                }
            }
        }

        // While the profile loads it is not yet known whether the DJ entry belongs here.
        footer: Item {
            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            height: profileLoading.visible ? 56 : 0

            BusyIndicator {
                id: profileLoading
                objectName: "profileLoading"
                anchors.centerIn: parent
                implicitWidth: AppTheme.smallSpinnerSize
                implicitHeight: AppTheme.smallSpinnerSize
                visible: viewModel.djEntryStatus === ListStatus.Loading
                running: visible
                Accessible.name: "Cargando"
            }
        }
    }
}

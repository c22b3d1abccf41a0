pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Every collective of the server; a tap opens the dialog that joins it, and "Crear" goes on to
// founding a new one.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    // Opens the join dialog for one collective; it goes away when it closes.
    function showJoinDialog(collectiveId, collectiveName) {
        const dialog = joinDialog.createObject(root, { collectiveId: collectiveId, collectiveName: collectiveName });
        dialog.open();
        return dialog;
    }

    JoinCollectiveViewModel {
        id: viewModel
    }

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Unirse a un Colectivo"
            showBack: true
            onBackClicked: viewModel.close()
        }

        ListView {
            objectName: "collectiveList"
            anchors.fill: parent
            visible: viewModel.status === ListStatus.Ready
            model: viewModel.rows
            clip: true
            bottomMargin: 88
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            activeFocusOnTab: true
            ScrollBar.vertical: ScrollBar {}

            delegate: AvatarListRow {
                required property var collectiveId
                required property string name
                required subtitle
                required property string imageUrl

                x: ReadingWidth.inset(ListView.view.width)
                width: ReadingWidth.width(ListView.view.width)
                title: name
                pictureUrl: imageUrl
                fallbackIcon: "group"
                onClicked: root.showJoinDialog(collectiveId, name)

                MaterialIcon {
                    name: "login"
                    color: AppTheme.bodyTextColor
                }
            }
        }

        ListState {
            anchors.fill: parent
            status: viewModel.status
            errorText: viewModel.errorText
            emptyText: "No hay colectivos disponibles para unirse."
            onRetryRequested: viewModel.retry()
        }

        Button {
            id: createButton
            objectName: "createButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.spacingL
            height: 56
            focusPolicy: Qt.TabFocus
            text: "Crear"
            Accessible.name: text
            onClicked: viewModel.openCreation()

            contentItem: RowLayout {
                spacing: AppTheme.spacingS
                MaterialIcon {
                    Layout.leftMargin: AppTheme.spacingXs
                    name: "add"
                    color: AppTheme.textOnSecondary
                }
                Label {
                    Layout.rightMargin: AppTheme.spacingS
                    text: createButton.text
                    color: AppTheme.textOnSecondary
                    font.bold: true
                }
            }
            background: Rectangle {
                radius: AppTheme.radiusL
                color: createButton.down ? Qt.darker(AppTheme.secondary, 1.2) : AppTheme.secondary
                border.width: createButton.visualFocus ? AppTheme.focusRingWidth : 0
                border.color: AppTheme.textOnSecondary
            }
        }
    }

    Component {
        id: joinDialog
        JoinDialogContent {
            onClosed: destroy()
        }
    }
}

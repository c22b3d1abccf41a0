import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The signed-in user's collective: name, description and members. Its creator edits it from the
// title bar and expels members from their rows.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    ManageCollectiveViewModel {
        id: viewModel
        onExpelConfirmationRequested: expelDialog.createObject(root).open()
    }

    BackNavigation {
        id: navigation
    }

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Detalles del Colectivo"
            showBack: true
            onBackClicked: navigation.back()

            IconButton {
                objectName: "editButton"
                visible: viewModel.canEdit
                iconName: "edit"
                iconColor: AppTheme.appBarForeground
                accessibleName: "Editar Colectivo"
                showsToolTip: true
                onClicked: viewModel.editCollective()
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: viewModel.body === ManageCollectiveViewModel.Loading
            running: visible
            Accessible.name: "Cargando"
        }

        Label {
            objectName: "bodyMessage"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: viewModel.body === ManageCollectiveViewModel.Error
                     || viewModel.body === ManageCollectiveViewModel.NoCollective
            text: viewModel.body === ManageCollectiveViewModel.Error ? viewModel.errorText
                                                                     : "No perteneces a ningún colectivo."
            color: AppTheme.bodyTextColor
            font.pixelSize: AppTheme.titleMediumFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: 16
            width: ReadingWidth.width(parent.width)
            visible: viewModel.body === ManageCollectiveViewModel.Ready
            spacing: 8

            Label {
                objectName: "collectiveName"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: viewModel.collectiveName
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.headlineFontSize
                font.bold: true
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "collectiveBio"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: text.length > 0
                text: viewModel.collectiveBio
                color: AppTheme.bodyTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                wrapMode: Text.Wrap
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                height: 1
                color: Qt.rgba(1, 1, 1, 0.12)
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16

                Label {
                    Layout.fillWidth: true
                    text: "Miembros"
                    color: AppTheme.displayTextColor
                    font.pixelSize: AppTheme.titleLargeFontSize
                    font.bold: true
                }

                Rectangle {
                    objectName: "memberCount"
                    visible: viewModel.memberCountText.length > 0
                    implicitWidth: Math.max(32, count.implicitWidth + 24)
                    implicitHeight: 32
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.08)
                    border.color: Qt.rgba(1, 1, 1, 0.2)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: viewModel.memberCountText + " miembros"

                    Label {
                        id: count
                        anchors.centerIn: parent
                        text: viewModel.memberCountText
                        color: AppTheme.displayTextColor
                        font.bold: true
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    objectName: "memberList"
                    anchors.fill: parent
                    visible: viewModel.membersStatus === ListStatus.Ready
                    model: viewModel.members
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    keyNavigationEnabled: true
                    activeFocusOnTab: true
                    ScrollBar.vertical: ScrollBar {}

                    delegate: AvatarListRow {
                        id: row
                        required property int index
                        required property string username
                        required property string roleText
                        required pictureUrl
                        required property bool isCreator
                        required property bool isViewer
                        required property bool canExpel

                        width: ListView.view.width
                        title: username
                        subtitle: roleText
                        tinted: isViewer
                        // A member row leads nowhere; only its expel button acts.
                        hoverEnabled: false

                        MaterialIcon {
                            objectName: "creatorTrophy"
                            visible: row.isCreator
                            name: "emoji_events"
                            color: "#FFC107"
                        }
                        IconButton {
                            objectName: "expelButton"
                            visible: row.canExpel
                            iconName: "person_remove"
                            iconColor: AppTheme.error
                            accessibleName: "Expulsar miembro"
                            showsToolTip: true
                            onClicked: viewModel.askToExpel(row.index)
                        }
                    }
                }

                ListState {
                    anchors.fill: parent
                    status: viewModel.membersStatus
                    errorText: viewModel.membersErrorText
                    emptyText: "Este colectivo aún no tiene miembros."
                }
            }
        }
    }

    Component {
        id: expelDialog
        ExpelMemberDialog {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }
}

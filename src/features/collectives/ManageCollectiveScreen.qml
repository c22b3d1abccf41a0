pragma ComponentBehavior: Bound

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

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Detalles del Colectivo"
            showBack: true
            onBackClicked: viewModel.close()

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

        ListState {
            anchors.fill: parent
            status: viewModel.status
            errorText: viewModel.errorText
            emptyText: "No perteneces a ningún colectivo."
            onRetryRequested: viewModel.retry()
        }

        ColumnLayout {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: AppTheme.spacingL
            width: ReadingWidth.width(parent.width)
            visible: viewModel.status === ListStatus.Ready
            spacing: AppTheme.spacingS

            Label {
                objectName: "collectiveName"
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.spacingL
                Layout.rightMargin: AppTheme.spacingL
                text: viewModel.collectiveName
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.headlineFontSize
                font.bold: true
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "collectiveBio"
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.spacingL
                Layout.rightMargin: AppTheme.spacingL
                visible: text.length > 0
                text: viewModel.collectiveBio
                color: AppTheme.bodyTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                wrapMode: Text.Wrap
            }

            Divider {
                Layout.topMargin: AppTheme.spacingS
                Layout.leftMargin: AppTheme.spacingL
                Layout.rightMargin: AppTheme.spacingL
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.spacingL
                Layout.rightMargin: AppTheme.spacingL

                SectionHeading {
                    Layout.fillWidth: true
                    text: "Miembros"
                }

                Rectangle {
                    objectName: "memberCount"
                    visible: viewModel.memberCountText.length > 0
                    implicitWidth: Math.max(32, count.implicitWidth + 24)
                    implicitHeight: 32
                    radius: AppTheme.radiusM
                    color: AppTheme.faintSurface
                    border.color: AppTheme.outlineColor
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
                            color: AppTheme.amber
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
                    onRetryRequested: viewModel.retry()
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

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The fourth tab: the signed-in user's profile, the pages it leads to, the DJ panel, and signing
// out. Pulled down (or F5, Ctrl+R) it fetches the profile again.
Page {
    id: root

    readonly property alias viewModel: viewModel

    title: "Mi Perfil"
    background: Item {}

    header: TitleBar {
        title: "Mi Perfil"

        IconButton {
            objectName: "editProfileButton"
            visible: viewModel.canEdit
            iconName: "edit_note"
            accessibleName: "Editar Perfil"
            showsToolTip: true
            onClicked: viewModel.edit()
        }
        IconButton {
            objectName: "signOutButton"
            iconName: "logout"
            accessibleName: "Cerrar Sesión"
            showsToolTip: true
            onClicked: viewModel.signOut()
        }
    }

    ProfileViewModel {
        id: viewModel
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.visible
        onActivated: viewModel.refresh()
    }

    ListState {
        anchors.fill: parent
        status: viewModel.status
        errorText: viewModel.statusText
        emptyText: viewModel.statusText
        onRetryRequested: viewModel.refresh()
    }

    PullToRefresh {
        id: page
        objectName: "profileContent"
        anchors.fill: parent
        visible: viewModel.status === ListStatus.Ready
        contentHeight: column.implicitHeight + 48
        onRefreshRequested: viewModel.refresh()

        ColumnLayout {
            id: column
            width: ReadingWidth.width(page.width - 2 * AppTheme.spacingL, ReadingWidth.page)
            x: (page.width - width) / 2
            y: AppTheme.spacingL
            spacing: AppTheme.spacingS

            CircleAvatar {
                objectName: "profileAvatar"
                Layout.alignment: Qt.AlignHCenter
                size: AppTheme.profileAvatarSize
                source: viewModel.pictureUrl
                fallbackIcon: "person_outline"
                onFailed: viewModel.reportPictureFailure()
            }

            Label {
                objectName: "profileName"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                text: viewModel.username
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.headlineFontSize
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "profileEmail"
                Layout.fillWidth: true
                text: viewModel.email
                color: AppTheme.bodyTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
            }

            Rectangle {
                objectName: "roleChip"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.spacingXs
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: 36
                radius: AppTheme.radiusM
                color: AppTheme.cardColor
                border.color: AppTheme.outlineColor
                Accessible.role: Accessible.StaticText
                Accessible.name: viewModel.roleText

                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: AppTheme.spacingS
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: viewModel.roleIcon
                        color: AppTheme.primaryOnDark
                        size: AppTheme.iconSizeM
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewModel.roleText
                        color: AppTheme.displayTextColor
                    }
                }
            }

            ListRow {
                objectName: "collectiveRow"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                visible: viewModel.hasCollective
                iconName: "group"
                title: viewModel.collectiveName
                subtitle: "Ver detalles del colectivo"
                trailingIcon: "chevron_right"
                onClicked: viewModel.openCollective()
            }
            ListRow {
                objectName: "joinCollectiveRow"
                Layout.fillWidth: true
                Layout.topMargin: viewModel.hasCollective ? 0 : 8
                iconName: "login"
                title: "Unirse o Cambiar de Colectivo"
                trailingIcon: "chevron_right"
                onClicked: viewModel.openJoinCollective()
            }
            SectionDivider {}

            ListRow {
                objectName: "achievementsRow"
                Layout.fillWidth: true
                iconName: "emoji_events"
                title: "Mis Logros"
                trailingIcon: "chevron_right"
                onClicked: viewModel.openAchievements()
            }
            SectionDivider {}

            Heading {
                visible: viewModel.bio.length > 0
                text: "Biografía"
            }
            Rectangle {
                objectName: "bioBox"
                Layout.fillWidth: true
                visible: viewModel.bio.length > 0
                implicitHeight: bioText.implicitHeight + 24
                radius: AppTheme.radiusM
                color: AppTheme.faintSurface

                Label {
                    id: bioText
                    anchors.fill: parent
                    anchors.margins: AppTheme.spacingM
                    text: viewModel.bio
                    color: AppTheme.displayTextColor
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            Heading {
                visible: linkRows.count > 0
                text: "Mis Redes"
            }
            Repeater {
                id: linkRows
                objectName: "socialLinkRows"
                model: viewModel.socialLinks

                delegate: SocialLinkRow {
                    required property int index
                    required property string name
                    required address
                    required iconName

                    objectName: "socialLinkRow"
                    Layout.fillWidth: true
                    title: name
                    onClicked: viewModel.openLink(index)
                }
            }

            ColumnLayout {
                objectName: "djPanel"
                Layout.fillWidth: true
                visible: viewModel.isDj
                spacing: AppTheme.spacingS

                SectionDivider {}
                Heading {
                    text: "Panel de DJ"
                }
                InfoRow {
                    objectName: "driveFolderRow"
                    Layout.fillWidth: true
                    iconName: "folder"
                    title: "Carpeta de Drive"
                    subtitle: viewModel.driveFolderText
                }
                InfoRow {
                    objectName: "ratingRow"
                    Layout.fillWidth: true
                    iconName: "star_half"
                    title: "Rating Promedio como DJ"
                    subtitle: viewModel.ratingText
                }
                Button {
                    objectName: "syncButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: AppTheme.spacingS
                    text: "Sincronizar Sesiones de Drive"
                    icon.source: ""
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    highlighted: true
                    leftPadding: 20
                    rightPadding: 20
                    contentItem: Row {
                        spacing: AppTheme.spacingS
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "sync"
                            color: AppTheme.buttonForeground
                            size: AppTheme.iconSizeM
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Sincronizar Sesiones de Drive"
                            color: AppTheme.buttonForeground
                            font.bold: true
                        }
                    }
                    onClicked: viewModel.syncDjSessions()
                }
            }
        }
    }

    component Heading: SectionHeading {
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.spacingS
    }
    component SectionDivider: Divider {
        Layout.topMargin: AppTheme.spacingXs
        Layout.bottomMargin: AppTheme.spacingXs
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// A DJ's public profile, pushed from the lists that reveal DJs: picture (a VIP's pulses in a golden
// halo), name, DJ rating, biography and social links that open in the system browser.
AnimatedGradientBackground {
    id: root

    // The DJ's user id, and the name the session knew (shown while the profile loads).
    property int djId
    property var djUsername

    readonly property alias viewModel: viewModel
    readonly property alias halo: pulse

    cachesContent: !pulse.active

    DjProfileViewModel {
        id: viewModel
        djId: root.djId
        djUsername: root.djUsername
    }

    HaloPulse {
        id: pulse
        active: viewModel.isVip && viewModel.hasPicture
        clock: root.animation
    }

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: viewModel.title
            showBack: true
            onBackClicked: viewModel.close()
        }

        ListState {
            anchors.fill: parent
            status: viewModel.status
            errorText: viewModel.messageText
            emptyText: viewModel.messageText
            onRetryRequested: viewModel.retry()
        }

        FormColumn {
            objectName: "profileBody"
            anchors.fill: parent
            visible: viewModel.status === ListStatus.Ready
            maximumWidth: ReadingWidth.profile
            sideMargin: AppTheme.spacingL
            spacing: AppTheme.spacingL

            Item {
                objectName: "avatarArea"
                Layout.alignment: Qt.AlignHCenter
                // Room for the halo at its widest, so the page does not move as it pulses.
                implicitWidth: avatar.size + 2 * 24
                implicitHeight: implicitWidth

                // The golden halo: translucent rings, stacked so the glow fades outwards.
                Repeater {
                    objectName: "halo"
                    model: pulse.active ? 5 : 0
                    Rectangle {
                        required property int index
                        readonly property real grow: pulse.spread + 3 * (index + 1)
                        anchors.centerIn: parent
                        width: avatar.size + 2 * grow
                        height: width
                        radius: width / 2
                        color: AppTheme.vipGlow
                        opacity: pulse.glowOpacity / 4
                    }
                }

                CircleAvatar {
                    id: avatar
                    objectName: "djAvatar"
                    anchors.centerIn: parent
                    size: AppTheme.profileAvatarSize
                    source: viewModel.pictureUrl
                    ringColor: AppTheme.vipGlow
                    ringWidth: viewModel.isVip && viewModel.hasPicture ? 3 : 0
                    iconWhenFailed: false
                    onFailed: viewModel.reportPictureFailure()
                }
            }

            Label {
                objectName: "djName"
                Layout.fillWidth: true
                text: viewModel.username
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.headlineFontSize
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "ratingChip"
                Layout.alignment: Qt.AlignHCenter
                visible: viewModel.ratingText.length > 0
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: 32
                radius: AppTheme.radiusM
                color: viewModel.isVip ? AppTheme.vipChipColor : AppTheme.chipColor

                RowLayout {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    MaterialIcon {
                        name: "star"
                        color: AppTheme.ratingStar
                        size: AppTheme.iconSizeS
                    }
                    Label {
                        text: viewModel.ratingText
                        color: AppTheme.displayTextColor
                        font.bold: true
                    }
                }
            }

            ColumnLayout {
                objectName: "aboutSection"
                Layout.fillWidth: true
                visible: viewModel.bio.length > 0
                spacing: AppTheme.spacingS

                SectionHeading {
                    text: "Sobre mí"
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: bioText.implicitHeight + 24
                    radius: AppTheme.radiusM
                    color: "transparent"
                    border.color: AppTheme.translucentBorderColor
                    border.width: 1

                    Label {
                        id: bioText
                        objectName: "bioText"
                        anchors.fill: parent
                        anchors.margins: AppTheme.spacingM
                        text: viewModel.bio
                        color: AppTheme.bodyTextColor
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignJustify
                    }
                }
            }

            ColumnLayout {
                objectName: "linksSection"
                Layout.fillWidth: true
                visible: viewModel.hasLinks
                spacing: AppTheme.spacingS

                SectionHeading {
                    text: "Mis Redes"
                }
                Repeater {
                    objectName: "links"
                    model: viewModel.links
                    delegate: SocialLinkRow {
                        required property int index
                        required title
                        required address
                        required iconName

                        objectName: "link" + index
                        Layout.fillWidth: true
                        onClicked: viewModel.openLink(index)
                    }
                }
            }
        }
    }
}

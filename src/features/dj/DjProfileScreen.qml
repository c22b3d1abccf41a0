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

        BusyIndicator {
            objectName: "profileLoading"
            anchors.centerIn: parent
            visible: viewModel.body === DjProfileViewModel.Loading
            running: visible
            Accessible.name: "Cargando"
        }

        Label {
            objectName: "profileMessage"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: viewModel.body === DjProfileViewModel.Failed || viewModel.body === DjProfileViewModel.NoProfile
            text: viewModel.messageText
            color: AppTheme.bodyTextColor
            font.pixelSize: AppTheme.titleMediumFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Flickable {
            id: flick
            objectName: "profileBody"
            anchors.fill: parent
            visible: viewModel.body === DjProfileViewModel.Profile
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                width: Math.min(flick.width - 32, 560)
                x: (flick.width - width) / 2
                y: 24
                spacing: 16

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
                        size: 120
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
                    radius: 8
                    color: viewModel.isVip ? AppTheme.vipChipColor : AppTheme.chipColor

                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        MaterialIcon {
                            name: "star"
                            color: AppTheme.ratingStar
                            size: 18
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
                    spacing: 8

                    Label {
                        text: "Sobre mí"
                        color: AppTheme.displayTextColor
                        font.pixelSize: AppTheme.titleLargeFontSize
                        font.bold: true
                        Accessible.role: Accessible.Heading
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: bioText.implicitHeight + 24
                        radius: 8
                        color: "transparent"
                        border.color: AppTheme.translucentBorderColor
                        border.width: 1

                        Label {
                            id: bioText
                            objectName: "bioText"
                            anchors.fill: parent
                            anchors.margins: 12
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
                    spacing: 8

                    Label {
                        text: "Mis Redes"
                        color: AppTheme.displayTextColor
                        font.pixelSize: AppTheme.titleLargeFontSize
                        font.bold: true
                        Accessible.role: Accessible.Heading
                    }
                    Repeater {
                        objectName: "links"
                        model: viewModel.links
                        delegate: ItemDelegate {
                            id: link
                            required property int index
                            required property string title
                            required property string address
                            required property string iconName

                            objectName: "link" + index
                            Layout.fillWidth: true
                            implicitHeight: 56
                            leftPadding: 16
                            rightPadding: 16
                            Accessible.role: Accessible.Link
                            Accessible.name: title
                            Accessible.description: address
                            onClicked: viewModel.openLink(index)

                            background: Rectangle {
                                radius: 8
                                color: link.down ? Qt.lighter(AppTheme.cardColor, 1.3)
                                     : link.hovered ? Qt.lighter(AppTheme.cardColor, 1.15) : AppTheme.translucentCardColor
                                border.width: link.visualFocus ? 2 : 0
                                border.color: AppTheme.primary
                            }

                            contentItem: RowLayout {
                                spacing: 16
                                MaterialIcon {
                                    objectName: "linkIcon"
                                    name: link.iconName
                                    color: AppTheme.primary
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        Layout.fillWidth: true
                                        text: link.title
                                        color: AppTheme.displayTextColor
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: link.address
                                        color: AppTheme.bodyTextColor
                                        font.pixelSize: AppTheme.bodyFontSize - 2
                                        elide: Text.ElideRight
                                    }
                                }
                                MaterialIcon {
                                    name: "open_in_new"
                                    size: 18
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

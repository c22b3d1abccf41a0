import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The card of a session on a list page: the DJ's avatar, the bold title (`text`), "Por: " with the
// DJ, the genre, the amber star with the average, the listener's own vote, and the play or pause
// button; lines left empty are not shown. A tap on the avatar or on the "Por: " line asks for the
// DJ's profile; a tap elsewhere, Enter or Space plays. A list may show a rank above a smaller
// avatar, an icon instead of the avatar, its own lines below (the default property) and its own
// controls before the play button (trailingControls).
ItemDelegate {
    id: root

    property string byLine
    property string genreLine
    property string ratingLine
    property string ownVoteLine
    property int ownVoteWeight: Font.Bold
    property url pictureUrl
    property string profileActionName
    property string rank
    property string leadingIcon
    property bool translucent: true
    property bool showsPause: false
    property bool showsLoading: false
    default property alias extraLines: extraColumn.data
    property alias trailingControls: trailingRow.data

    signal profileRequested()
    signal pictureFailed()

    implicitHeight: rowLayout.implicitHeight + 32
    leftPadding: 20
    rightPadding: 16
    topPadding: 16
    bottomPadding: 16
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: [byLine, genreLine, ratingLine, ownVoteLine].filter(line => line.length > 0).join(". ")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: SessionCardBackground {
        control: root
        translucent: root.translucent
    }

    contentItem: RowLayout {
        id: rowLayout
        spacing: 14

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Label {
                objectName: "rankLabel"
                Layout.alignment: Qt.AlignHCenter
                visible: root.rank.length > 0
                text: root.rank
                color: AppTheme.primary
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
            }
            DjAvatar {
                objectName: "djAvatar"
                Layout.alignment: Qt.AlignHCenter
                visible: root.leadingIcon.length === 0
                diameter: root.rank.length > 0 ? 36 : 48
                source: root.pictureUrl
                actionName: root.profileActionName
                onClicked: root.profileRequested()
                onLoadFailed: root.pictureFailed()
            }
            MaterialIcon {
                objectName: "leadingIcon"
                visible: root.leadingIcon.length > 0
                name: root.leadingIcon
                color: AppTheme.ratingStarOff
                size: 32
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: root.text
                color: AppTheme.displayTextColor
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
                elide: Text.ElideRight
            }
            Label {
                objectName: "byLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.byLine
                color: AppTheme.primary
                font.weight: Font.Medium
                elide: Text.ElideRight

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.profileRequested()
                }
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.genreLine
                color: AppTheme.lightText
                elide: Text.ElideRight
            }
            RowLayout {
                visible: root.ratingLine.length > 0
                spacing: 4
                MaterialIcon {
                    name: "star"
                    color: AppTheme.ratingStar
                    size: 16
                }
                Label {
                    objectName: "ratingLine"
                    text: root.ratingLine
                    color: AppTheme.lightText
                }
            }
            Label {
                objectName: "ownVoteLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.ownVoteLine
                color: AppTheme.secondary
                font.weight: root.ownVoteWeight
            }
            ColumnLayout {
                id: extraColumn
                Layout.fillWidth: true
                spacing: 2
            }
        }

        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter
        }

        RowPlayButton {
            Layout.alignment: Qt.AlignVCenter
            showsPause: root.showsPause
            showsLoading: root.showsLoading
            onClicked: root.clicked()
        }
    }
}

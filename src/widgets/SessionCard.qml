import QtQuick
import QtQuick.Controls
import Sonovela

// The card of a session on a list page: the DJ's avatar, the bold title (`text`), "Por: " with the
// DJ, the genre, the amber star with the average, the listener's own vote, and the play or pause
// button; lines left empty are not shown. A tap on the avatar or on the "Por: " line asks for the
// DJ's profile; a tap elsewhere, Enter or Space plays. A list may show a rank above a smaller
// avatar, an icon instead of the avatar, its own lines below (the default property, each as wide
// as the column: `width: parent.width`) and its own controls before the play button
// (trailingControls).
// Lists rebuild and rebind many cards a second while they scroll, so the card is placed with
// anchors and positioners only: layouts cost several times more per card.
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
    property bool showsRank: rank.length > 0
    property string leadingIcon
    property bool translucent: true
    property bool showsPause: false
    property bool showsLoading: false
    default property alias extraLines: extraColumn.data
    property alias trailingControls: trailingRow.data

    // Tab reaches the card's own controls only while it is its list's current row.
    readonly property int innerFocusPolicy: ListView.isCurrentItem ? Qt.TabFocus : Qt.NoFocus

    signal profileRequested()
    signal pictureFailed()

    implicitHeight: content.implicitHeight + 32
    // Its list hands it the keyboard (KeyboardListView); a click plays without taking it, so
    // Space keeps playing and pausing.
    focusPolicy: Qt.NoFocus
    leftPadding: AppTheme.cardPadding
    rightPadding: AppTheme.spacingL
    topPadding: AppTheme.spacingL
    bottomPadding: AppTheme.spacingL
    Accessible.name: text
    Accessible.description: [byLine, genreLine, ratingLine, ownVoteLine].filter(line => line.length > 0).join(". ")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: SessionCardBackground {
        control: root
        translucent: root.translucent
    }

    contentItem: Item {
        id: content
        implicitHeight: Math.max(leading.height, lines.height, trailing.height)

        Column {
            id: leading
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.spacingXs

            Label {
                objectName: "rankLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.showsRank
                text: root.rank
                color: AppTheme.primaryOnDark
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
            }
            DjAvatar {
                objectName: "djAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.leadingIcon.length === 0
                diameter: root.showsRank ? 36 : 48
                source: root.pictureUrl
                actionName: root.profileActionName
                focusPolicy: root.innerFocusPolicy
                onClicked: root.profileRequested()
                onLoadFailed: root.pictureFailed()
            }
            MaterialIcon {
                objectName: "leadingIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.leadingIcon.length > 0
                name: root.leadingIcon
                color: AppTheme.ratingStarOff
                size: AppTheme.iconSizeL
            }
        }

        Column {
            id: lines
            anchors.left: leading.right
            anchors.leftMargin: AppTheme.cardSpacing
            anchors.right: trailing.left
            anchors.rightMargin: AppTheme.cardSpacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.spacingXxs
            // Without lines of the list's own, their gap stays below the last line: cards keep one height.
            bottomPadding: extraColumn.height > 0 ? 0 : AppTheme.spacingXxs

            Label {
                objectName: "cardTitle"
                width: parent.width
                text: root.text
                color: AppTheme.displayTextColor
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
                elide: Text.ElideRight
            }
            Label {
                objectName: "byLine"
                width: parent.width
                visible: text.length > 0
                text: root.byLine
                color: AppTheme.primaryOnDark
                font.weight: Font.Medium
                elide: Text.ElideRight

                // Only over the text: the rest of the line plays, as the card does.
                MouseArea {
                    objectName: "byLineLink"
                    width: Math.min(parent.width, parent.contentWidth)
                    height: parent.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.profileRequested()
                }
            }
            Label {
                width: parent.width
                visible: text.length > 0
                text: root.genreLine
                color: AppTheme.lightText
                elide: Text.ElideRight
            }
            Row {
                visible: root.ratingLine.length > 0
                spacing: AppTheme.spacingXs
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star"
                    color: AppTheme.ratingStar
                    size: 16
                }
                Label {
                    objectName: "ratingLine"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.ratingLine
                    color: AppTheme.lightText
                }
            }
            Label {
                objectName: "ownVoteLine"
                width: parent.width
                visible: text.length > 0
                text: root.ownVoteLine
                color: AppTheme.secondary
                font.weight: root.ownVoteWeight
            }
            Column {
                id: extraColumn
                width: parent.width
                spacing: AppTheme.spacingXxs
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.cardSpacing

            Row {
                id: trailingRow
                anchors.verticalCenter: parent.verticalCenter
            }
            RowPlayButton {
                anchors.verticalCenter: parent.verticalCenter
                showsPause: root.showsPause
                showsLoading: root.showsLoading
                buttonFocusPolicy: root.innerFocusPolicy
                onClicked: root.clicked()
            }
        }
    }
}

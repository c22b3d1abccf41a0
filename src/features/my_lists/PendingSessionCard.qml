pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// A session awaiting the listener's vote: a play, pause or loading mark, the title (two lines at
// most) and the genre, and under them the star rating of this session. A tap on the card (Enter,
// Space) plays; the stars and the send button take their own taps.
ItemDelegate {
    id: root

    property string sessionId
    property string genre
    property bool showsPause: false
    property bool showsLoading: false

    implicitHeight: column.implicitHeight + 32
    // Its list hands it the keyboard (KeyboardListView); a click plays without taking it, so
    // Space keeps playing and pausing.
    focusPolicy: Qt.NoFocus
    leftPadding: AppTheme.cardPadding
    rightPadding: AppTheme.cardPadding
    topPadding: AppTheme.spacingL
    bottomPadding: AppTheme.spacingL
    Accessible.name: text
    Accessible.description: (showsPause ? "Reproduciendo. " : "") + genre
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: SessionCardBackground {
        control: root
        translucent: true
    }

    contentItem: ColumnLayout {
        id: column
        spacing: AppTheme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.cardSpacing

            Item {
                implicitWidth: AppTheme.smallSpinnerSize
                implicitHeight: AppTheme.smallSpinnerSize

                Loader {
                    objectName: "rowLoading"
                    anchors.fill: parent
                    active: root.showsLoading
                    visible: active
                    sourceComponent: BusyIndicator {
                        running: true
                        Accessible.name: "Cargando"
                    }
                }
                MaterialIcon {
                    objectName: "statusMark"
                    anchors.centerIn: parent
                    visible: !root.showsLoading
                    name: root.showsPause ? "pause_circle_filled" : "play_circle_outline"
                    color: AppTheme.secondary
                    size: AppTheme.iconSizeL
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.spacingXxs

                Label {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: root.text
                    color: AppTheme.displayTextColor
                    font.bold: true
                    font.pixelSize: AppTheme.titleMediumFontSize
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "genreLine"
                    Layout.fillWidth: true
                    text: root.genre
                    color: AppTheme.lightText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        // A new control whenever the card shows another session, so a chosen number of stars
        // never moves to another session's card.
        Repeater {
            model: root.sessionId.length > 0 ? [root.sessionId] : []

            InlineStarRating {
                required property string modelData
                objectName: "rating_" + modelData
                reachableByTab: root.ListView.isCurrentItem
                Layout.alignment: Qt.AlignHCenter
                sessionId: modelData
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sonovela

// One session of a list, on a card: play or pause icon, bold title, optional subtitle, and a small
// spinner while it is the player's loading session. A tap anywhere runs the row playback.
// Long lists reuse it on every scrolled page, so it is built from plain anchored items: no style
// delegate, no layouts, no labels.
T.ItemDelegate {
    id: root

    property string title
    property string subtitle
    property bool showsPause: false
    property bool showsLoading: false

    implicitHeight: Math.max(72, texts.implicitHeight + 24)
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: (showsPause ? "Reproduciendo. " : "") + subtitle

    background: SessionCardBackground {
        control: root
    }

    contentItem: Item {
        MaterialIcon {
            id: leadingIcon
            objectName: "rowLeadingIcon"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: root.showsPause ? "pause_circle_filled" : "play_circle_outline"
            color: root.showsPause ? AppTheme.primary : AppTheme.bodyTextColor
            size: 28
        }

        Column {
            id: texts
            anchors.left: leadingIcon.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            // Room for the spinner and its margin while it shows.
            anchors.rightMargin: root.showsLoading ? 48 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: root.title
                color: AppTheme.displayTextColor
                font.family: AppTheme.fontFamily
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: root.subtitle.length > 0
                text: root.subtitle
                color: AppTheme.bodyTextColor
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.bodyFontSize
                elide: Text.ElideRight
            }
        }

        // Built only while needed: most rows never load, and rows are rebuilt as the list scrolls.
        Loader {
            objectName: "rowLoading"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            visible: root.showsLoading
            active: root.showsLoading
            sourceComponent: BusyIndicator {
                running: true
                Accessible.name: "Cargando"
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// One session of a list, on a card: play or pause icon, bold title, optional subtitle, and a small
// spinner while it is the player's loading session. A tap anywhere runs the row playback.
ItemDelegate {
    id: root

    property string title
    property string subtitle
    property bool showsPause: false
    property bool showsLoading: false

    implicitHeight: Math.max(72, rowLayout.implicitHeight + 24)
    // Its list hands it the keyboard (KeyboardListView); a click plays without taking it, so
    // Space keeps playing and pausing.
    focusPolicy: Qt.NoFocus
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingL
    Accessible.name: title
    Accessible.description: (showsPause ? "Reproduciendo. " : "") + subtitle
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: SessionCardBackground {
        control: root
    }

    contentItem: RowLayout {
        id: rowLayout
        spacing: AppTheme.spacingL

        MaterialIcon {
            objectName: "rowLeadingIcon"
            Layout.leftMargin: AppTheme.spacingS
            name: root.showsPause ? "pause_circle_filled" : "play_circle_outline"
            color: root.showsPause ? AppTheme.primaryOnDark : AppTheme.bodyTextColor
            size: 28
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingXxs

            Label {
                Layout.fillWidth: true
                text: root.title
                color: AppTheme.displayTextColor
                font.bold: true
                font.pixelSize: AppTheme.titleMediumFontSize
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                color: AppTheme.bodyTextColor
                elide: Text.ElideRight
            }
        }

        // Built only while needed: most rows never load, and rows are rebuilt as the list scrolls.
        Loader {
            objectName: "rowLoading"
            Layout.rightMargin: AppTheme.spacingS
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: root.showsLoading
            active: root.showsLoading
            sourceComponent: BusyIndicator {
                running: true
                Accessible.name: "Cargando"
            }
        }
    }
}

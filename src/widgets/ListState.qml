import QtQuick
import QtQuick.Controls
import Sonovela

// What a list or page shows instead of its content: a centred spinner while it loads, the failure
// text with a "Reintentar" button under it, or the text for no data. Nothing once it is ready.
Item {
    id: root

    property int status: ListStatus.Loading
    property string errorText
    property string emptyText

    // The "Reintentar" button was clicked; the owner asks its query again.
    signal retryRequested()

    visible: status !== ListStatus.Ready

    BusyIndicator {
        objectName: "listLoading"
        anchors.centerIn: parent
        visible: root.status === ListStatus.Loading
        running: visible
        Accessible.name: "Cargando"
    }

    Column {
        anchors.centerIn: parent
        width: ReadingWidth.width(parent.width - 32)
        spacing: AppTheme.spacingL
        visible: root.status === ListStatus.Error || root.status === ListStatus.Empty

        Label {
            objectName: "listMessage"
            width: parent.width
            text: root.status === ListStatus.Error ? root.errorText : root.emptyText
            color: AppTheme.bodyTextColor
            font.pixelSize: AppTheme.titleMediumFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Button {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.status === ListStatus.Error
            text: "Reintentar"
            onClicked: root.retryRequested()
        }
    }
}

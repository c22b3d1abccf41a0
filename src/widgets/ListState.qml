import QtQuick
import QtQuick.Controls
import Sonovela

// What a list screen shows instead of its rows: a centred spinner while it loads, the failure
// text, or the empty text. Nothing once there are rows.
Item {
    id: root

    property int status: ListStatus.Loading
    property string errorText
    property string emptyText

    visible: status !== ListStatus.Ready

    BusyIndicator {
        objectName: "listLoading"
        anchors.centerIn: parent
        visible: root.status === ListStatus.Loading
        running: visible
        Accessible.name: "Cargando"
    }

    Label {
        objectName: "listMessage"
        anchors.centerIn: parent
        width: ReadingWidth.width(parent.width - 32)
        visible: root.status === ListStatus.Error || root.status === ListStatus.Empty
        text: root.status === ListStatus.Error ? root.errorText : root.emptyText
        color: AppTheme.bodyTextColor
        font.pixelSize: AppTheme.titleMediumFontSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}

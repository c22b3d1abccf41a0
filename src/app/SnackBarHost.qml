import QtQuick
import QtQuick.Controls
import Sonovela

// Renders the app-wide snack bars at the bottom of the window, above the current screen's bars.
Item {
    id: host

    property real bottomInset: 0

    height: bar.height + bottomInset

    SnackBarQueue {
        id: queue
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        width: parent.width
        height: message.implicitHeight + 28
        y: queue.shown ? 0 : height + host.bottomInset
        opacity: queue.shown ? 1 : 0
        color: queue.kind === Messenger.Success ? AppTheme.snackSuccess
             : queue.kind === Messenger.Failure ? AppTheme.snackFailure
             : queue.kind === Messenger.Info ? AppTheme.snackInfo
             : AppTheme.snackDefault
        Accessible.role: Accessible.AlertMessage
        Accessible.name: queue.text

        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Label {
            id: message
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            text: queue.text
            color: queue.kind === Messenger.Default ? AppTheme.snackDefaultText : AppTheme.snackText
            wrapMode: Text.Wrap
        }
    }
}

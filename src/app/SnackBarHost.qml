import QtQuick
import QtQuick.Controls
import Sonovela

// Renders the app-wide snack bars floating above the bottom of the window and the current
// screen's bars, centred and no wider than a reading line, so the buttons beside them stay free.
Item {
    id: host

    property real bottomInset: 0

    height: bar.height + AppTheme.snackBarMargin + bottomInset

    SnackBarQueue {
        id: queue
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        width: Math.min(parent.width - 2 * AppTheme.snackBarMargin, AppTheme.snackBarMaxWidth)
        height: message.implicitHeight + 28
        x: (parent.width - width) / 2
        y: queue.shown ? 0 : host.height
        radius: AppTheme.snackBarRadius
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
            anchors.leftMargin: AppTheme.spacingL
            anchors.rightMargin: AppTheme.spacingL
            verticalAlignment: Text.AlignVCenter
            text: queue.text
            color: queue.kind === Messenger.Default ? AppTheme.snackDefaultText : AppTheme.snackText
            wrapMode: Text.Wrap
        }
    }
}

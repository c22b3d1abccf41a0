import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Asks before a member is expelled. "Cancelar", a tap outside and Escape all answer no.
AppDialog {
    id: root

    required property ManageCollectiveViewModel viewModel

    title: root.viewModel.expelTitle
    confirmText: "Expulsar"
    confirmColor: AppTheme.error
    confirmFlat: true
    onConfirmed: {
        root.viewModel.answerExpel(true);
        root.close();
    }
    onRejected: root.viewModel.answerExpel(false)

    Label {
        Layout.fillWidth: true
        text: "Esta acción es irreversible. El usuario será movido al colectivo por defecto."
        color: AppTheme.bodyTextColor
        wrapMode: Text.Wrap
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Asks for the collective's name before deleting it for good. A tap outside, or Escape, does not
// close it; only "Cancelar" does, or a name that matches.
AppDialog {
    id: root

    required property EditCollectiveViewModel viewModel

    title: "¿Eliminar Colectivo?"
    confirmText: "Eliminar"
    confirmColor: AppTheme.error
    dismissible: false
    initialFocusItem: nameField.input
    onConfirmed: if (root.viewModel.confirmDeletion(nameField.text)) root.close()

    Label {
        Layout.fillWidth: true
        text: "Esta acción es PERMANENTE."
        color: AppTheme.error
        font.bold: true
        wrapMode: Text.Wrap
    }

    Label {
        Layout.fillWidth: true
        text: root.viewModel.deletionPrompt
        color: AppTheme.bodyTextColor
        wrapMode: Text.Wrap
    }

    FormTextField {
        id: nameField
        objectName: "confirmNameField"
        Layout.fillWidth: true
        label: "Nombre del Colectivo"
        iconName: "group"
        errorText: root.viewModel.deletionError
    }
}

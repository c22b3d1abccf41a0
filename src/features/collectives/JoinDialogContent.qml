import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Joins one collective: a confirmation for the main collective, the access key for any other.
// It stays open with the server's refusal under the key field, and closes once joined.
AppDialog {
    id: root

    property alias collectiveId: viewModel.collectiveId
    property alias collectiveName: viewModel.collectiveName
    readonly property alias viewModel: viewModel

    title: viewModel.title
    confirmText: viewModel.isDefaultCollective ? "Confirmar" : "Unirse"
    busy: viewModel.busy
    initialFocusItem: viewModel.isDefaultCollective ? null : keyField.input
    onConfirmed: viewModel.submitJoin()

    JoinDialogViewModel {
        id: viewModel
        onJoined: root.close()
    }

    Label {
        Layout.fillWidth: true
        text: viewModel.isDefaultCollective
              ? "¿Estás seguro de que quieres salir de tu colectivo actual y volver a \"Sonovela\"?"
              : "Este colectivo requiere una clave de acceso."
        color: AppTheme.bodyTextColor
        wrapMode: Text.Wrap
    }

    FormTextField {
        id: keyField
        objectName: "keyField"
        Layout.fillWidth: true
        visible: !viewModel.isDefaultCollective
        label: "Clave de Acceso"
        iconName: "lock"
        echoMode: TextInput.Password
        errorText: viewModel.keyError
        onEdited: viewModel.password = text
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// "Cambiar Contraseña": a collapsed section with its own form; Enter in a field sends it.
FocusScope {
    id: root

    // Whether the profile save runs: the section's button waits for it.
    property bool profileSaving: false
    property bool expanded: false
    readonly property alias viewModel: viewModel

    implicitHeight: column.implicitHeight

    PasswordChangeViewModel {
        id: viewModel
        profileSaving: root.profileSaving
        // The field lets go of the keyboard, so no typing lands in it while the change runs.
        onFocusReleaseRequested: if (root.Window.activeFocusItem) root.Window.activeFocusItem.focus = false
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.spacingS

        RowButton {
            id: header
            objectName: "passwordSectionHeader"
            Layout.fillWidth: true
            text: "Cambiar Contraseña"
            Accessible.description: root.expanded ? "Desplegado" : "Plegado"
            onClicked: root.expanded = !root.expanded

            contentItem: RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: header.text
                    color: AppTheme.displayTextColor
                    font.pixelSize: AppTheme.titleMediumFontSize
                    font.bold: true
                }
                MaterialIcon {
                    name: "expand_more"
                    color: AppTheme.bodyTextColor
                    rotation: root.expanded ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 150 } }
                }
            }
        }

        ColumnLayout {
            objectName: "passwordForm"
            Layout.fillWidth: true
            visible: root.expanded
            spacing: AppTheme.spacingS

            FormTextField {
                objectName: "currentPasswordField"
                Layout.fillWidth: true
                label: "Contraseña Actual"
                iconName: "lock"
                echoMode: TextInput.Password
                text: viewModel.currentPassword
                errorText: viewModel.currentPasswordError
                onEdited: viewModel.currentPassword = text
                onAccepted: viewModel.submit()
            }
            FormTextField {
                objectName: "newPasswordField"
                Layout.fillWidth: true
                label: "Nueva Contraseña"
                iconName: "lock_person"
                echoMode: TextInput.Password
                text: viewModel.newPassword
                errorText: viewModel.newPasswordError
                onEdited: viewModel.newPassword = text
                onAccepted: viewModel.submit()
            }
            FormTextField {
                objectName: "confirmPasswordField"
                Layout.fillWidth: true
                label: "Confirmar Nueva Contraseña"
                iconName: "lock_person"
                echoMode: TextInput.Password
                text: viewModel.confirmPassword
                errorText: viewModel.confirmPasswordError
                onEdited: viewModel.confirmPassword = text
                onAccepted: viewModel.submit()
            }
            BusyButton {
                objectName: "changePasswordButton"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                text: "Actualizar Contraseña"
                busy: viewModel.isChanging
                enabled: viewModel.canSubmit
                opacity: enabled || busy ? 1 : 0.5
                onClicked: viewModel.submit()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Sonovela

// The registration form over its own backdrop, pushed above the sign-in screen.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    function submit() {
        page.forceActiveFocus();
        viewModel.submit();
    }

    RegisterViewModel {
        id: viewModel
    }

    Page {
        id: page
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Crear Cuenta"
            showBack: true
            onBackClicked: viewModel.close()
        }

        FormColumn {
            anchors.fill: parent
            centred: true
            spacing: AppTheme.spacingM

            FormTextField {
                objectName: "usernameField"
                Layout.fillWidth: true
                focus: true
                label: "Nombre de Usuario"
                iconName: "person"
                errorText: viewModel.usernameError
                onEdited: viewModel.username = text
            }
            FormTextField {
                objectName: "emailField"
                Layout.fillWidth: true
                label: "Email"
                iconName: "email"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                errorText: viewModel.emailError
                onEdited: viewModel.email = text
            }
            FormTextField {
                objectName: "passwordField"
                Layout.fillWidth: true
                label: "Contraseña"
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: viewModel.passwordError
                onEdited: viewModel.password = text
            }
            FormTextField {
                objectName: "confirmationField"
                Layout.fillWidth: true
                label: "Confirmar Contraseña"
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: viewModel.confirmationError
                onEdited: viewModel.confirmation = text
            }

            SwitchRow {
                objectName: "djSwitch"
                title: "¿Eres DJ?"
                iconName: checked ? "album" : "person_search"
                focusPolicy: Qt.TabFocus
                checked: viewModel.isDj
                onToggled: viewModel.isDj = checked
            }

            BusyButton {
                objectName: "registerButton"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                text: "Registrarse"
                busy: viewModel.busy
                onClicked: root.submit()
            }

            Button {
                objectName: "loginLink"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                focusPolicy: Qt.TabFocus
                enabled: !viewModel.busy
                text: "¿Ya tienes cuenta? Inicia Sesión"
                Accessible.name: text
                Material.foreground: AppTheme.primaryOnDark
                font.capitalization: Font.MixedCase
                onClicked: viewModel.close()
            }
        }
    }
}

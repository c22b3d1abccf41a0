import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Sonovela

// The sign-in form; the root application draws the backdrop behind it.
Page {
    id: root

    readonly property alias viewModel: viewModel

    function submit() {
        root.forceActiveFocus();
        viewModel.submit();
    }

    header: TitleBar {
        title: "Iniciar Sesión"
    }

    LoginViewModel {
        id: viewModel
    }

    FormColumn {
        anchors.fill: parent
        centred: true
        spacing: AppTheme.spacingL

        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: AppTheme.spacingL
            text: "Bienvenido a Sonovela"
            color: AppTheme.primaryOnDark
            font.pixelSize: AppTheme.headlineFontSize
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Label {
            objectName: "offlineNotice"
            Layout.fillWidth: true
            visible: text.length > 0
            text: viewModel.offlineNotice
            color: AppTheme.bodyTextColor
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        FormTextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            focus: true
            label: "Email"
            iconName: "email"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            errorText: viewModel.emailError
            onEdited: viewModel.email = text
        }

        FormTextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            label: "Contraseña"
            iconName: "lock"
            echoMode: TextInput.Password
            errorText: viewModel.passwordError
            onEdited: viewModel.password = text
            onAccepted: root.submit()
        }

        Label {
            objectName: "errorText"
            Layout.fillWidth: true
            visible: viewModel.errorText.length > 0
            text: viewModel.errorText
            color: AppTheme.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        BusyButton {
            objectName: "loginButton"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.spacingS
            text: "Iniciar Sesión"
            busy: viewModel.busy
            onClicked: root.submit()
        }

        Button {
            objectName: "registerLink"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            focusPolicy: Qt.TabFocus
            enabled: !viewModel.busy
            text: "¿No tienes cuenta? Regístrate aquí"
            Accessible.name: text
            Material.foreground: AppTheme.primaryOnDark
            font.capitalization: Font.MixedCase
            onClicked: viewModel.openRegistration()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Founds a collective: name, short description and access key, checked when "Crear Colectivo"
// is pressed.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    function submit() {
        page.forceActiveFocus();
        viewModel.submitForm();
    }

    CreateCollectiveViewModel {
        id: viewModel
    }

    Page {
        id: page
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Crear Nuevo Colectivo"
            showBack: true
            onBackClicked: viewModel.close()
        }

        FormColumn {
            anchors.fill: parent
            maximumWidth: ReadingWidth.collectiveForm
            spacing: AppTheme.spacingL

            FormTextField {
                objectName: "nameField"
                Layout.fillWidth: true
                focus: true
                label: "Nombre del Colectivo"
                iconName: "group"
                errorText: viewModel.nameError
                onEdited: viewModel.name = text
                onAccepted: root.submit()
            }

            FormTextArea {
                objectName: "bioField"
                Layout.fillWidth: true
                label: "Descripción corta"
                iconName: "description"
                lines: 3
                onEdited: viewModel.bio = text
            }

            FormTextField {
                objectName: "keyField"
                Layout.fillWidth: true
                label: "Clave de Acceso"
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: viewModel.passwordError
                onEdited: viewModel.password = text
                onAccepted: root.submit()
            }

            BusyButton {
                objectName: "createButton"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                text: "Crear Colectivo"
                busy: viewModel.busy
                onClicked: root.submit()
            }
        }
    }
}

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

    BackNavigation {
        id: navigation
    }

    Page {
        id: page
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Crear Nuevo Colectivo"
            showBack: true
            onBackClicked: navigation.back()
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: width
            contentHeight: form.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: form
                width: Math.min(flick.width - 48, 520)
                x: (flick.width - width) / 2
                y: 24
                spacing: 16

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
                    Layout.topMargin: 8
                    text: "Crear Colectivo"
                    busy: viewModel.busy
                    onClicked: root.submit()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Sonovela

// The creator's edit screen: picture, name, short description, a new access key, and the
// permanent deletion behind a dialog that asks for the collective's name.
AnimatedGradientBackground {
    id: root

    // The collective to edit, as the collective screen passes it (id, name, bio, imageUrl).
    property var collective: ({})
    readonly property alias viewModel: viewModel

    function submit() {
        page.forceActiveFocus();
        viewModel.submitForm();
    }

    PicturePicker {
        id: picturePicker
    }

    EditCollectiveViewModel {
        id: viewModel
        collective: root.collective
        picker: picturePicker
        onDeleteConfirmationRequested: deleteDialog.createObject(root).open()
    }

    BackNavigation {
        id: navigation
    }

    Page {
        id: page
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Editar Colectivo"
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

                EditablePicture {
                    objectName: "collectivePicture"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 8
                    picker: picturePicker
                    storedUrl: viewModel.imageUrl
                    fallbackIcon: "group"
                    editable: !viewModel.busy
                    onStoredPictureFailed: console.debug("Error cargando imagen del colectivo:", viewModel.imageUrl)
                }

                FormTextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    focus: true
                    label: "Nombre del Colectivo"
                    iconName: "group"
                    text: viewModel.name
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
                    text: viewModel.bio
                    onEdited: viewModel.bio = text
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    FormTextField {
                        objectName: "newKeyField"
                        Layout.fillWidth: true
                        label: "Nueva Contraseña (opcional)"
                        iconName: "lock"
                        echoMode: TextInput.Password
                        onEdited: viewModel.newPassword = text
                        onAccepted: root.submit()
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 48
                        text: "Deja este campo en blanco para no cambiar la contraseña."
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }

                BusyButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: "Guardar Cambios"
                    busy: viewModel.busy
                    onClicked: root.submit()
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.12)
                }

                Button {
                    objectName: "deleteButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    enabled: !viewModel.busy
                    focusPolicy: Qt.TabFocus
                    text: "Eliminar Colectivo Permanentemente"
                    Accessible.name: text
                    font.capitalization: Font.MixedCase
                    Material.foreground: AppTheme.error
                    onClicked: viewModel.showDeleteConfirmationDialog()

                    contentItem: RowLayout {
                        spacing: 8
                        MaterialIcon {
                            name: "delete_forever"
                            color: AppTheme.error
                        }
                        Label {
                            text: "Eliminar Colectivo Permanentemente"
                            color: AppTheme.error
                        }
                    }
                }
            }
        }
    }

    Component {
        id: deleteDialog
        DeleteCollectiveDialog {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }
}

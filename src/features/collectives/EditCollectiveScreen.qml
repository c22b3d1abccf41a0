pragma ComponentBehavior: Bound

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

    Page {
        id: page
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Editar Colectivo"
            showBack: true
            onBackClicked: viewModel.close()
        }

        FormColumn {
            anchors.fill: parent
            maximumWidth: ReadingWidth.collectiveForm
            spacing: AppTheme.spacingL

            EditablePicture {
                objectName: "collectivePicture"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: AppTheme.spacingS
                picker: picturePicker
                storedUrl: viewModel.imageUrl
                fallbackIcon: "group"
                editable: !viewModel.busy
                onStoredPictureFailed: viewModel.reportPictureFailure()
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
                spacing: AppTheme.spacingXxs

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
                    Layout.leftMargin: AppTheme.spacingXxl
                    text: "Deja este campo en blanco para no cambiar la contraseña."
                    color: AppTheme.bodyTextColor
                    font.pixelSize: AppTheme.captionFontSize
                    wrapMode: Text.Wrap
                }
            }

            BusyButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingS
                text: "Guardar Cambios"
                busy: viewModel.busy
                onClicked: root.submit()
            }

            Divider {
                Layout.topMargin: AppTheme.spacingS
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
                    spacing: AppTheme.spacingS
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

    Component {
        id: deleteDialog
        DeleteCollectiveDialog {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }
}

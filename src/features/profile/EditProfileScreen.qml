pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Sonovela

// Editing the signed-in user's profile: picture, biography, DJ switch and settings, password,
// and up to five social links. Pushed from the profile tab with the loaded profile.
Page {
    id: root

    // The profile to edit, from the profile tab.
    property var user
    readonly property alias viewModel: viewModel
    // Escape and the back keys leave the page alone while it saves.
    readonly property bool canGoBack: !viewModel.isSaving

    title: "Editar Perfil"

    header: TitleBar {
        title: "Editar Perfil"
        showBack: true
        onBackClicked: viewModel.close()

        IconButton {
            objectName: "saveAction"
            visible: !viewModel.isSaving
            iconName: "save"
            accessibleName: "Guardar Cambios"
            showsToolTip: true
            onClicked: root.save()
        }
        BusyIndicator {
            objectName: "saveActionBusy"
            visible: viewModel.isSaving
            running: visible
            implicitWidth: AppTheme.smallSpinnerSize
            implicitHeight: AppTheme.smallSpinnerSize
            Material.accent: "white"
        }
    }

    function save() {
        root.forceActiveFocus();
        viewModel.save();
    }

    EditProfileViewModel {
        id: viewModel
        user: root.user
    }

    DjHelpDialog {
        id: djHelp
        objectName: "djHelpDialog"
    }

    KeepFocusInView {
        flickable: flick
    }

    FormColumn {
        id: flick
        anchors.fill: parent
        maximumWidth: ReadingWidth.page
        sideMargin: AppTheme.spacingL
        columnTop: AppTheme.spacingL
        spacing: AppTheme.spacingM

        EditablePicture {
            objectName: "editablePicture"
            Layout.alignment: Qt.AlignHCenter
            picker: viewModel.picture
            storedUrl: viewModel.storedPictureUrl
            fallbackIcon: "person_add"
            editable: !viewModel.isSaving
            onStoredPictureFailed: viewModel.reportPictureFailure()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingXs

            FormTextArea {
                objectName: "bioField"
                Layout.fillWidth: true
                label: "Biografía"
                hint: "Cuéntanos un poco sobre ti..."
                lines: 3
                maximumLines: 5
                maximumLength: viewModel.bioMaxLength
                accessibleDescription: "Máximo 500 caracteres."
                text: viewModel.bio
                enabled: !viewModel.isSaving
                onEdited: viewModel.bio = text
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Máximo 500 caracteres."
                    color: AppTheme.bodyTextColor
                    font.pixelSize: AppTheme.captionFontSize
                }
                Label {
                    objectName: "bioCounter"
                    text: viewModel.bioCounterText
                    color: AppTheme.bodyTextColor
                    font.pixelSize: AppTheme.captionFontSize
                }
            }
        }

        SwitchRow {
            objectName: "djSwitch"
            title: "¿Eres DJ?"
            subtitle: "Sube y gestiona tus sesiones."
            iconName: viewModel.isDj ? "headset_mic" : "headphones"
            checked: viewModel.isDj
            enabled: !viewModel.isSaving
            onToggled: viewModel.isDj = checked
        }

        ColumnLayout {
            objectName: "djSettings"
            Layout.fillWidth: true
            visible: viewModel.isDj
            spacing: AppTheme.spacingS

            RowLayout {
                Layout.fillWidth: true
                SectionHeading {
                    Layout.fillWidth: true
                    text: "Configuración de DJ"
                }
                IconButton {
                    objectName: "djHelpButton"
                    iconName: "question_mark"
                    iconColor: AppTheme.primaryOnDark
                    accessibleName: "Ayuda para DJs"
                    showsToolTip: true
                    onClicked: djHelp.open()
                }
            }
            FormTextField {
                objectName: "driveLinkField"
                Layout.fillWidth: true
                label: "Link Carpeta Google Drive"
                iconName: "folder"
                hint: "https://drive.google.com/drive/folders/..."
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                text: viewModel.driveFolderLink
                errorText: viewModel.driveFolderLinkError
                enabled: !viewModel.isSaving
                onEdited: viewModel.driveFolderLink = text
            }
            SwitchRow {
                objectName: "ratingVisibilitySwitch"
                title: "¿Hacer pública tu puntuación de DJ?"
                subtitle: viewModel.djRatingIsPublic ? "Visible para otros." : "Solo visible para ti."
                iconName: viewModel.djRatingIsPublic ? "visibility" : "visibility_off"
                checked: viewModel.djRatingIsPublic
                enabled: !viewModel.isSaving
                onToggled: viewModel.djRatingIsPublic = checked
            }
            Divider {}
        }

        PasswordChangeSection {
            objectName: "passwordSection"
            Layout.fillWidth: true
            profileSaving: viewModel.isSaving
        }
        Divider {}

        SectionHeading {
            Layout.fillWidth: true
            text: "Redes Sociales"
        }
        Label {
            objectName: "noSocialLinks"
            Layout.fillWidth: true
            visible: viewModel.showsNoSocialLinks
            text: "Aún no has añadido redes sociales."
            color: AppTheme.bodyTextColor
        }
        Repeater {
            id: socialLinkFields
            objectName: "socialLinkFields"
            model: viewModel.socialLinks

            delegate: RowLayout {
                id: linkRow
                required property int index
                required property string key
                required property string label
                required property string address

                objectName: "socialLinkField"
                Layout.fillWidth: true

                function focusAddress() { addressField.forceActiveFocus(Qt.OtherFocusReason); }

                FormTextField {
                    id: addressField
                    Layout.fillWidth: true
                    label: linkRow.label
                    iconName: "link"
                    hint: "https://..."
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    text: linkRow.address
                    enabled: !viewModel.isSaving
                    onEdited: viewModel.setSocialLinkAddress(linkRow.index, text)
                }
                IconButton {
                    objectName: "removeSocialLink"
                    visible: !viewModel.isSaving
                    iconName: "remove_circle"
                    iconColor: AppTheme.red
                    accessibleName: "Eliminar red social"
                    showsToolTip: true
                    onClicked: viewModel.removeSocialLinkField(linkRow.key)
                }
            }
        }
        Button {
            objectName: "addSocialLink"
            Layout.alignment: Qt.AlignLeft
            visible: viewModel.canAddSocialLink
            flat: true
            focusPolicy: Qt.StrongFocus
            text: "Añadir Otra Red Social"
            Accessible.name: text
            font.capitalization: Font.MixedCase
            Material.foreground: AppTheme.primaryOnDark
            contentItem: Row {
                spacing: AppTheme.spacingS
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add_link"
                    color: AppTheme.primaryOnDark
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Añadir Otra Red Social"
                    color: AppTheme.primaryOnDark
                }
            }
            // The new row is the last one; the user types its address next.
            onClicked: {
                viewModel.addSocialLinkField();
                socialLinkFields.itemAt(socialLinkFields.count - 1).focusAddress();
            }
        }

        BusyButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.spacingL
            implicitHeight: AppTheme.buttonHeight + 8
            text: "Guardar Cambios"
            iconName: "save"
            busy: viewModel.isSaving
            onClicked: root.save()
        }
    }
}

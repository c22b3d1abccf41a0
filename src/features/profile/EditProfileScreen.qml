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
            implicitWidth: 32
            implicitHeight: 32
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

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: Math.min(flick.width - 32, 640)
            x: (flick.width - width) / 2
            y: 16
            spacing: 12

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
                spacing: 4

                Label {
                    text: "Biografía"
                    color: bioArea.activeFocus ? AppTheme.primary : AppTheme.bodyTextColor
                    font.pixelSize: 12
                }
                ScrollView {
                    Layout.fillWidth: true
                    // Three lines at least, five at most; longer texts scroll.
                    Layout.preferredHeight: Math.max(3 * bioArea.lineHeight, Math.min(bioArea.contentHeight, 5 * bioArea.lineHeight))
                                            + bioArea.topPadding + bioArea.bottomPadding

                    TextArea {
                        id: bioArea
                        objectName: "bioField"
                        readonly property real lineHeight: fontMetrics.height
                        text: viewModel.bio
                        placeholderText: "Cuéntanos un poco sobre ti..."
                        placeholderTextColor: "#80FFFFFF"
                        color: AppTheme.displayTextColor
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        enabled: !viewModel.isSaving
                        Accessible.name: "Biografía"
                        Accessible.description: "Máximo 500 caracteres."
                        // Tab moves on to the next control instead of typing a tab.
                        Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); }
                        Keys.onBacktabPressed: event => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); }
                        onTextChanged: {
                            if (length > viewModel.bioMaxLength)
                                remove(viewModel.bioMaxLength, length);
                            viewModel.bio = text;
                        }
                        FontMetrics {
                            id: fontMetrics
                            font: bioArea.font
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: "Máximo 500 caracteres."
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 12
                    }
                    Label {
                        objectName: "bioCounter"
                        text: viewModel.bioCounterText
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 12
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
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: "Configuración de DJ"
                        color: AppTheme.displayTextColor
                        font.pixelSize: AppTheme.titleLargeFontSize
                        font.bold: true
                    }
                    IconButton {
                        objectName: "djHelpButton"
                        iconName: "question_mark"
                        iconColor: AppTheme.primary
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

            Label {
                Layout.fillWidth: true
                text: "Redes Sociales"
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleLargeFontSize
                font.bold: true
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
                        iconColor: "#F44336"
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
                Material.foreground: AppTheme.primary
                contentItem: Row {
                    spacing: 8
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add_link"
                        color: AppTheme.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Añadir Otra Red Social"
                        color: AppTheme.primary
                    }
                }
                // The new row is the last one; the user types its address next.
                onClicked: {
                    viewModel.addSocialLinkField();
                    socialLinkFields.itemAt(socialLinkFields.count - 1).focusAddress();
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: AppTheme.buttonHeight + 8

                Button {
                    id: saveButton
                    objectName: "saveButton"
                    anchors.fill: parent
                    visible: !viewModel.isSaving
                    focusPolicy: Qt.StrongFocus
                    text: "Guardar Cambios"
                    Accessible.name: text
                    // The button lays its content item out itself; the row is centred inside it.
                    contentItem: Item {
                        implicitWidth: saveLabel.implicitWidth
                        implicitHeight: saveLabel.implicitHeight
                        Row {
                            id: saveLabel
                            anchors.centerIn: parent
                            spacing: 8
                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "save"
                                color: AppTheme.buttonForeground
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Guardar Cambios"
                                color: AppTheme.buttonForeground
                                font.pixelSize: 18
                                font.bold: true
                            }
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: saveButton.down ? Qt.darker(AppTheme.buttonBackground, 1.2) : AppTheme.buttonBackground
                        border.width: saveButton.visualFocus ? 2 : 0
                        border.color: AppTheme.textOnPrimary
                    }
                    onClicked: root.save()
                }
                BusyIndicator {
                    objectName: "saveBusy"
                    anchors.centerIn: parent
                    visible: viewModel.isSaving
                    running: visible
                }
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#1FFFFFFF"
    }
}

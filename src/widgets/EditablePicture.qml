import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Sonovela

// The picture of an edit screen: the one chosen here, else the stored one, else a grey icon. Its
// edit badge opens a bottom sheet with "Galería" (the desktop's file dialog) and, on a machine
// with a camera, "Cámara".
Item {
    id: root

    required property PicturePicker picker
    property url storedUrl
    property string fallbackIcon: "person_add"
    // Off while the screen saves.
    property bool editable: true
    property real diameter: 120

    signal storedPictureFailed()

    implicitWidth: diameter
    implicitHeight: diameter

    CircleAvatar {
        anchors.fill: parent
        size: root.diameter
        source: root.picker.hasPicture ? root.picker.previewUrl : root.storedUrl
        fallbackIcon: root.fallbackIcon
        circleColor: AppTheme.lightGrey
        iconColor: AppTheme.midGrey
        onFailed: if (!root.picker.hasPicture) root.storedPictureFailed()
    }

    BusyIndicator {
        objectName: "picturePreparing"
        anchors.centerIn: parent
        visible: root.picker.preparing
        running: visible
    }

    IconButton {
        id: badge
        objectName: "pictureEditBadge"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        iconName: "edit"
        iconSize: AppTheme.iconSizeS
        iconColor: AppTheme.textOnSecondary
        accessibleName: "Cambiar foto"
        showsToolTip: true
        enabled: root.editable
        background: Rectangle {
            radius: width / 2
            color: AppTheme.secondary
            border.width: badge.visualFocus ? AppTheme.focusRingWidth : 0
            border.color: AppTheme.textOnSecondary
        }
        onClicked: sourceSheet.open()
    }

    Drawer {
        id: sourceSheet
        objectName: "pictureSourceSheet"
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        parent: Overlay.overlay
        // Pages are transparent for the backdrop; a sheet opened from one needs its own colour.
        Material.background: AppTheme.cardColor
        Overlay.modal: Rectangle { color: AppTheme.dialogScrim }
        // Qt hands a popup's name to the sheet readers meet, though it warns that a popup is no Item.
        Accessible.name: "Cambiar foto"
        onOpened: galleryRow.forceActiveFocus()

        ColumnLayout {
            width: parent.width
            spacing: 0

            PictureSourceRow {
                id: galleryRow
                objectName: "galleryRow"
                text: "Galería"
                iconName: "photo_library"
                onClicked: {
                    sourceSheet.close();
                    fileDialog.open();
                }
            }
            PictureSourceRow {
                objectName: "cameraRow"
                visible: root.picker.cameraAvailable
                text: "Cámara"
                iconName: "camera_alt"
                onClicked: {
                    sourceSheet.close();
                    root.picker.takePhoto();
                }
            }
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "pictureFileDialog"
        title: "Elegir imagen"
        fileMode: FileDialog.OpenFile
        currentFolder: root.picker.dialogFolder
        nameFilters: root.picker.fileNameFilters
        onAccepted: root.picker.chooseFile(selectedFile)
    }

    component PictureSourceRow: RowButton {
        id: sourceRow

        property string iconName

        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: AppTheme.spacingXl
            MaterialIcon {
                name: sourceRow.iconName
                color: AppTheme.displayTextColor
            }
            Label {
                Layout.fillWidth: true
                text: sourceRow.text
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
            }
        }
    }
}

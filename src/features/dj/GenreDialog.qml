import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The genre of one of the DJ's own sessions: a main genre and an optional subgenre from the
// catalogue. Made for one opening, destroyed once closed; it stays open while saving.
Dialog {
    id: root

    property alias sessionId: viewModel.sessionId
    property alias currentGenre: viewModel.currentGenre
    readonly property alias viewModel: viewModel

    // The drop-downs show the view-model's choices, also after its rules changed them (a new main
    // genre clears the subgenre); called once their lists are up to date.
    function showSelection() {
        mainGenreField.currentIndex = viewModel.mainGenreIndex;
        subgenreField.currentIndex = viewModel.subgenreIndex;
    }

    title: "Seleccionar Género"
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 400)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: destroy()
    Component.onCompleted: showSelection()

    GenreDialogViewModel {
        id: viewModel
        onCloseRequested: root.close()
        onSelectionChanged: Qt.callLater(root.showSelection)
    }

    contentItem: Flickable {
        implicitHeight: Math.min(fields.implicitHeight, 320)
        contentHeight: fields.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 8

            Label {
                text: "Género Principal"
                color: AppTheme.bodyTextColor
            }
            ComboBox {
                id: mainGenreField
                objectName: "mainGenreField"
                Layout.fillWidth: true
                focus: true
                model: viewModel.mainGenres
                displayText: currentIndex < 0 ? "Elige un género" : currentText
                Accessible.name: "Género Principal"
                onActivated: index => viewModel.chooseMainGenre(index)
            }

            Label {
                visible: subgenreField.visible
                text: "Subgénero"
                color: AppTheme.bodyTextColor
            }
            ComboBox {
                id: subgenreField
                objectName: "subgenreField"
                Layout.fillWidth: true
                visible: viewModel.mainGenreIndex >= 0 && viewModel.subgenres.length > 0
                model: viewModel.subgenres
                displayText: currentIndex < 0 ? "Elige un subgénero (opcional)" : currentText
                Accessible.name: "Subgénero"
                onActivated: index => viewModel.chooseSubgenre(index)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "Cancelar"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        // Not an accepting button: the dialog closes only once the view-model says so.
        Button {
            objectName: "saveButton"
            text: "Guardar"
            flat: true
            enabled: viewModel.canSave
            DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
            onClicked: viewModel.save()
        }
    }
}

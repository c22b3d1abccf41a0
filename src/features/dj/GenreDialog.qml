import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The genre of one of the DJ's own sessions: a main genre and an optional subgenre from the
// catalogue, drawn from its view-model. Made for one opening, destroyed once closed; it stays open
// while saving and after a failed save, with its choices.
AppDialog {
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
    confirmText: "Guardar"
    confirmFlat: true
    confirmEnabled: viewModel.canSave
    busy: viewModel.saving
    initialFocusItem: mainGenreField
    onConfirmed: viewModel.save()
    onClosed: destroy()
    Component.onCompleted: showSelection()

    GenreDialogViewModel {
        id: viewModel
        onCloseRequested: root.close()
        onSelectionChanged: Qt.callLater(root.showSelection)
    }

    // Scrolls when the window is too low for both fields.
    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(fields.implicitHeight, Math.max(root.parent.height - 220, 120))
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
}

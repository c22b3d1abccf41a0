pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The genre of one of the DJ's own sessions: a main genre and an optional subgenre from the
// catalogue, drawn from its view-model. Made for one opening, destroyed once closed; it stays open
// while saving (unless cancelled: the save goes on) and after a failed save, with its choices.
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
    cancellableWhileBusy: true
    initialFocusItem: mainGenreField
    onConfirmed: viewModel.save()
    onClosed: destroy()
    // Qt 6.4 gives no wheel event to a list above a modal dialog: while a drop-down's list is open,
    // that list is the modal one and the dialog steps back (its scrim stays).
    modal: !mainGenreField.popup.visible && !subgenreField.popup.visible
    dim: true
    Component.onCompleted: showSelection()

    // A drop-down of catalogue names.
    component ChoiceField: ComboBox {
        id: field
        Layout.fillWidth: true
        // Heard by its label (Accessible.name) and its choice; the style's text inside it only shows the choice.
        Accessible.description: displayText
        Component.onCompleted: contentItem.Accessible.ignored = true
        // Modal itself, so a tap beside the open list closes it and reaches nothing else.
        popup.modal: true
        popup.dim: false
        // An opaque list: the style's own takes the window's see-through page colour.
        popup.background: Rectangle {
            color: AppTheme.cardColor
            radius: AppTheme.radiusS
            border.color: AppTheme.translucentBorderColor
        }
        // Spelt out: an inline component does not wrap a delegate in a Component by itself (Qt 6.4).
        delegate: Component {
            MenuItem {
                id: entry
                required property int index
                required property string modelData
                width: ListView.view.width
                text: modelData
                highlighted: field.highlightedIndex === index
                // A label, so "Drum & Bass" keeps its "&", which a button's text takes as a shortcut mark.
                contentItem: Label {
                    text: entry.modelData
                    color: field.currentIndex === entry.index ? AppTheme.primaryOnDark : AppTheme.displayTextColor
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }

    GenreDialogViewModel {
        id: viewModel
        screen: root.parent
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
            spacing: AppTheme.spacingS

            Label {
                text: "Género Principal"
                color: AppTheme.bodyTextColor
            }
            ChoiceField {
                id: mainGenreField
                objectName: "mainGenreField"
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
            ChoiceField {
                id: subgenreField
                objectName: "subgenreField"
                visible: viewModel.mainGenreIndex >= 0 && viewModel.subgenres.length > 0
                model: viewModel.subgenres
                displayText: currentIndex < 0 ? "Elige un subgénero (opcional)" : currentText
                Accessible.name: "Subgénero"
                onActivated: index => viewModel.chooseSubgenre(index)
            }
        }
    }
}

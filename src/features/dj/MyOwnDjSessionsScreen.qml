pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Sonovela

// The DJ's own sessions over the backdrop, with their genre, average and status: a card plays its
// session, its edit button opens the genre dialog, and the title bar's button asks for a drive
// synchronisation.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    function editGenre(row) {
        const dialog = genreDialog.createObject(root, {
            sessionId: viewModel.sessionIdOf(row),
            currentGenre: viewModel.genreOf(row)
        });
        dialog.open();
    }

    MyOwnDjSessionsViewModel {
        id: viewModel
    }

    SessionListPage {
        anchors.fill: parent
        focus: true
        barTitle: "Mis Sesiones Sincronizadas"
        showsBack: true
        listModel: viewModel
        rows: viewModel.rows
        emptyText: "Aún no has sincronizado ninguna sesión. Usa el botón de sincronizar."
        onBackClicked: viewModel.close()

        barActions: IconButton {
            objectName: "syncButton"
            iconName: "sync"
            iconColor: AppTheme.appBarForeground
            accessibleName: "Sincronizar con Drive"
            showsToolTip: true
            onClicked: viewModel.synchronise()
        }

        delegate: SessionCard {
            id: card
            required property int index
            required property string title
            required genreLine
            required ratingLine
            required property string extraLine
            required showsPause
            required showsLoading

            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            text: title
            leadingIcon: "headset_mic"
            onClicked: viewModel.play(index)

            trailingControls: IconButton {
                objectName: "editGenreButton"
                focusPolicy: card.innerFocusPolicy
                iconName: "edit_note"
                iconColor: AppTheme.secondary
                accessibleName: "Editar Género"
                showsToolTip: true
                onClicked: root.editGenre(card.index)
            }

            Label {
                objectName: "statusLine"
                width: parent.width
                text: card.extraLine
                color: AppTheme.greyText
                font.italic: true
                elide: Text.ElideRight
            }
        }
    }

    Component {
        id: genreDialog
        GenreDialog {}
    }
}

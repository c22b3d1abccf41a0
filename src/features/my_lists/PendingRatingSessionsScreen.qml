pragma ComponentBehavior: Bound

import QtQuick
import Sonovela

// The sessions awaiting the listener's vote, over the backdrop. A card plays its session on its
// own; its star rating sends the vote, after which the list is fetched again without it.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    PendingRatingSessionsViewModel {
        id: viewModel
    }

    SessionListPage {
        anchors.fill: parent
        focus: true
        barTitle: "Pendiente de Puntuar"
        showsBack: true
        listModel: viewModel
        rows: viewModel.rows
        emptyText: "No tienes sesiones pendientes de puntuar.\n¡Genial, estás al día!"
        onBackClicked: viewModel.close()

        delegate: PendingSessionCard {
            required property int index
            required sessionId
            required property string title
            required property string subtitle
            required showsPause
            required showsLoading

            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            text: title
            genre: subtitle
            onClicked: viewModel.play(index)
        }
    }
}

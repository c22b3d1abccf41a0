pragma ComponentBehavior: Bound

import QtQuick
import Sonovela

// The first tab: anonymous sessions to discover. A row plays its session, or pauses and resumes
// it when it is already the player's.
SessionListPage {
    id: root

    readonly property alias viewModel: viewModel

    // The tab's name; the bar above the list says more.
    title: "Descubrir"
    barTitle: "Descubrir Sesiones"
    listModel: viewModel
    rows: viewModel.rows
    emptyText: "No hay nuevas sesiones para descubrir por ahora. ¡Vuelve más tarde!"

    DiscoverViewModel {
        id: viewModel
    }

    delegate: SessionRow {
        required property int index
        required title
        required subtitle
        required showsPause
        required showsLoading

        // A reading width, centred; the list still scrolls from anywhere in the window.
        x: ReadingWidth.inset(ListView.view.width)
        width: ReadingWidth.width(ListView.view.width)
        onClicked: viewModel.play(index)
    }
}

import QtQuick
import QtQuick.Controls
import Sonovela

// The first tab: anonymous sessions to discover. A row plays its session, or pauses and resumes
// it when it is already the player's.
Page {
    id: root

    readonly property alias viewModel: viewModel

    // The tab's name; the bar above the list says more.
    title: "Descubrir"

    header: TitleBar {
        title: "Descubrir Sesiones"
    }

    DiscoverViewModel {
        id: viewModel
    }

    ListView {
        id: list
        objectName: "sessionList"
        anchors.fill: parent
        visible: viewModel.status === ListStatus.Ready
        model: viewModel.rows
        reuseItems: true
        clip: true
        topMargin: 4
        bottomMargin: 4
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        ScrollBar.vertical: ScrollBar {}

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

    ListState {
        anchors.fill: parent
        status: viewModel.status
        errorText: viewModel.errorText
        emptyText: "No hay nuevas sesiones para descubrir por ahora. ¡Vuelve más tarde!"
    }
}

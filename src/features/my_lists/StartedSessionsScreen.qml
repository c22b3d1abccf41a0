pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Sonovela

// The sessions the listener has started, with the saved position, over the backdrop. A card resumes
// its session where it was left.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    StartedSessionsViewModel {
        id: viewModel
    }

    SessionListPage {
        anchors.fill: parent
        focus: true
        barTitle: "Sesiones Empezadas"
        showsBack: true
        listModel: viewModel
        rows: viewModel.rows
        emptyText: "No tienes sesiones empezadas. ¡Comienza a escuchar algo en \"Descubrir\"!"
        onBackClicked: viewModel.close()

        delegate: SessionCard {
            id: card

            required property int index
            required property string title
            required property string subtitle
            required property string detail
            required showsPause
            required showsLoading

            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            text: title
            leadingIcon: "history"
            genreLine: subtitle
            onClicked: viewModel.play(index)

            Label {
                objectName: "progressLine"
                text: card.detail
                color: AppTheme.secondary
                font.family: CodeFont.family
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Sonovela

// The platform's whole catalogue of achievements, two to a row, lit where the user has unlocked
// one. The title bar stays in place while the grid scrolls.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    AchievementsViewModel {
        id: viewModel
    }

    BackNavigation {
        id: navigation
    }

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Mis Logros"
            showBack: true
            onBackClicked: navigation.back()
        }

        GridView {
            id: grid
            objectName: "achievementGrid"
            anchors.fill: parent
            // The two columns keep the width of a phone's grid on a wide window, so the cards keep
            // their proportions to their content.
            anchors.leftMargin: ReadingWidth.inset(parent.width, ReadingWidth.cardGrid) + 8
            anchors.rightMargin: anchors.leftMargin
            visible: viewModel.status === ListStatus.Ready
            model: viewModel.cells
            // Two columns of cells 0.8 as wide as they are tall.
            cellWidth: Math.floor(width / 2)
            cellHeight: cellWidth / 0.8
            topMargin: 8
            bottomMargin: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            activeFocusOnTab: true
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                required property string name
                required property string description
                required property string iconUrl
                required property bool isUnlocked

                width: grid.cellWidth
                height: grid.cellHeight

                AchievementCard {
                    anchors.fill: parent
                    anchors.margins: 8
                    name: parent.name
                    description: parent.description
                    iconUrl: parent.iconUrl
                    isUnlocked: parent.isUnlocked
                }
            }
        }

        ListState {
            anchors.fill: parent
            status: viewModel.status
            errorText: viewModel.errorText
            emptyText: "No hay logros disponibles en la plataforma todavía."
        }
    }
}

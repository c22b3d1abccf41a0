pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Sonovela

// The platform's whole catalogue of achievements, as many to a row as fit (two at least), lit
// where the user has unlocked one. The title bar stays in place while the grid scrolls.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    AchievementsViewModel {
        id: viewModel
    }

    Page {
        anchors.fill: parent
        focus: true

        header: TitleBar {
            title: "Mis Logros"
            showBack: true
            onBackClicked: viewModel.close()
        }

        GridView {
            id: grid
            objectName: "achievementGrid"
            // As many columns as cards of a comfortable width fit in the window, two at least (then
            // narrower); the columns are centred, and the cells are 0.8 as wide as they are tall.
            readonly property real available: parent.width - 2 * AppTheme.spacingS
            readonly property int columns: Math.max(2, Math.floor(available / ReadingWidth.gridCard))
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: columns * cellWidth
            visible: viewModel.status === ListStatus.Ready
            model: viewModel.cells
            cellWidth: Math.floor(Math.min(available / columns, ReadingWidth.gridCard))
            cellHeight: cellWidth / 0.8
            topMargin: AppTheme.spacingS
            bottomMargin: AppTheme.spacingS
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
                    anchors.margins: AppTheme.spacingS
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
            onRetryRequested: viewModel.retry()
        }
    }
}

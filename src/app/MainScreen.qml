import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Home of a signed-in user: the selected tab's screen, the mini player while a session is current,
// and the bottom navigation bar.
AnimatedGradientBackground {
    id: root

    focus: true

    property int selectedTab: 0
    readonly property bool showsMiniPlayer: nowPlaying.hasSession
    readonly property real snackBarInset: navigationBar.height + miniPlayerSlot.height

    // Each tab's screen by file, so the types of a tab are loaded only when it is first shown.
    readonly property var tabs: [
        { label: "Descubrir", icon: "explore_outlined", selectedIcon: "explore", screen: "../features/discover/DiscoverScreen.qml" },
        { label: "Mis Listas", icon: "list", selectedIcon: "list", screen: "../features/my_lists/MyListsScreen.qml" },
        { label: "TOP 10", icon: "star_border", selectedIcon: "star", screen: "../features/top_sessions/Top10Screen.qml" },
        { label: "Perfil", icon: "person_outline", selectedIcon: "person", screen: "../features/profile/ProfileScreen.qml" }
    ]

    NowPlayingViewModel {
        id: nowPlaying
    }

    // Back from a page pushed over it (the full player), the keyboard comes back here.
    onVisibleChanged: if (visible) forceActiveFocus()

    // Space plays and pauses wherever the key reaches the screen: fields and buttons keep it.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            nowPlaying.togglePlayPause();
            event.accepted = true;
        }
    }

    // Nothing inside takes the keyboard by itself: the screen keeps it for Space until Tab moves on.
    Page {
        anchors.fill: parent
        // Only a frame: the tab's own page is heard by its title.
        Accessible.ignored: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Only the selected tab's screen exists; switching builds the new one from scratch.
            Loader {
                id: tabContent
                objectName: "tabContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: Qt.resolvedUrl(root.tabs[root.selectedTab].screen)
            }

            Loader {
                id: miniPlayerSlot
                objectName: "miniPlayerSlot"
                Layout.fillWidth: true
                Layout.preferredHeight: item ? item.implicitHeight : 0
                active: root.showsMiniPlayer
                // By file, so a start without a current session does not load the mini player's types.
                source: "../widgets/MiniPlayer.qml"
            }

            // Last in the layout, so Tab reaches it after the page and the mini player, in reading order.
            NavigationBar {
                id: navigationBar
                objectName: "navigationBar"
                Layout.fillWidth: true
                tabs: root.tabs
                currentIndex: root.selectedTab
                onTabTapped: index => root.selectedTab = index
            }
        }
    }
}

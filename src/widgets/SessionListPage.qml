import QtQuick
import QtQuick.Controls
import Sonovela

// A page that lists sessions: a title bar (with a back arrow on pushed pages), the rows of a
// list view-model with the delegate the screen gives, and the list's spinner, failure or empty
// text in their place. Arrow keys move between rows, Tab reaches them.
Page {
    id: root

    property string barTitle
    property bool showsBack: false
    required property SessionListViewModel listModel
    property alias rows: list.model
    property alias delegate: list.delegate
    property string emptyText
    // Buttons at the end of the title bar.
    property alias barActions: titleBar.actions

    signal backClicked()

    header: TitleBar {
        id: titleBar
        title: root.barTitle
        showBack: root.showsBack
        onBackClicked: root.backClicked()
    }

    KeyboardListView {
        id: list
        objectName: "sessionList"
        anchors.fill: parent
        visible: root.listModel.status === ListStatus.Ready
        reuseItems: true
        clip: true
        topMargin: AppTheme.spacingXs
        bottomMargin: AppTheme.spacingXs
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
    }

    ListState {
        anchors.fill: parent
        status: root.listModel.status
        errorText: root.listModel.errorText
        emptyText: root.emptyText
        onRetryRequested: root.listModel.retry()
    }
}

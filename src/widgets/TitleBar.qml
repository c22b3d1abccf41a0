import QtQuick
import QtQuick.Controls
import Sonovela

// A transparent, flat title bar with a centred bold title and, when given, a back button and
// action buttons at its end (the bar's children).
ToolBar {
    id: root

    property string title
    property bool showBack: false
    default property alias actions: actionRow.data

    signal backClicked()

    implicitHeight: AppTheme.appBarHeight
    background: Item {}

    ToolButton {
        id: back
        objectName: "backButton"
        visible: root.showBack
        focusPolicy: Qt.TabFocus
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.spacingXs
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "Volver"
        ToolTip.visible: hovered
        ToolTip.text: "Volver"
        contentItem: MaterialIcon {
            name: "arrow_back"
            color: AppTheme.appBarForeground
        }
        onClicked: root.backClicked()
    }

    Label {
        anchors.centerIn: parent
        width: parent.width - 2 * 64
        text: root.title
        color: AppTheme.appBarForeground
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.titleLargeFontSize
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.TitleBar
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.spacingXs
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
    }

    // A page is heard as a "page tab" named by its title: one without a title of its own takes the bar's.
    Component.onCompleted: {
        if (parent instanceof Page && parent.title === "")
            parent.title = Qt.binding(() => root.title);
    }

    TitleBarGuard {
        id: guard
    }

    // Right after the page above closed, a press here was meant for that page: it goes nowhere.
    MouseArea {
        objectName: "titleBarActionGuard"
        anchors.fill: actionRow
        onPressed: mouse => mouse.accepted = !guard.acceptsClick()
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The bottom navigation bar: fixed layout, every label shown, the selected tab in the primary colour.
Rectangle {
    id: bar

    required property var tabs
    property int currentIndex: 0

    signal tabTapped(int index)

    implicitHeight: AppTheme.navigationBarHeight
    color: AppTheme.navigationBarBackground

    // The tabs stay together under the content's reading width instead of spreading to the edges.
    RowLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: ReadingWidth.width(parent.width)
        spacing: 0

        Repeater {
            model: bar.tabs

            // A tab button, so screen readers hear a tab and whether it is selected: Qt 6.4 gives an
            // item delegate the list-item role whatever QML sets.
            TabButton {
                id: tab

                required property var modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex
                readonly property color tint: selected ? AppTheme.navigationSelected : AppTheme.navigationUnselected

                objectName: "tab" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 0
                focusPolicy: Qt.TabFocus
                // The bar's selection follows currentIndex, not the button's own check.
                checkable: false
                Accessible.name: modelData.label
                Accessible.selected: selected
                onClicked: bar.tabTapped(index)

                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: AppTheme.spacingXxs

                        MaterialIcon {
                            objectName: "tabIcon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tab.selected ? tab.modelData.selectedIcon : tab.modelData.icon
                            color: tab.tint
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.modelData.label
                            color: tab.tint
                            font.pixelSize: tab.selected ? 14 : 12
                        }
                    }
                }
            }
        }
    }
}

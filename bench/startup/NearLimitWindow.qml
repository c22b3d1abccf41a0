import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// As little as a Material window showing a long list can be: a static gradient and 1000 plain rows.
ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    color: "#121212"
    Material.theme: Material.Dark

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#1A0F3B" }
            GradientStop { position: 0.5; color: "#121212" }
            GradientStop { position: 1.0; color: "#2E1033" }
        }
    }

    ListView {
        objectName: "sessionList"
        anchors.fill: parent
        model: 1000
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: "Sesión anónima número " + (index + 1)
        }
    }
}

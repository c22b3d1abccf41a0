import QtQuick
import QtQuick.Controls.Material

ApplicationWindow {
    width: 420
    height: 780
    visible: true
    title: "Sonovela"
    Material.theme: Material.Dark
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Sonovela

// The frame of both root views: the dark theme and its defaults for every control inside.
ApplicationWindow {
    id: appWindow

    // Desktop-sized at first; pages keep a reading width of their own when it grows.
    width: 1000
    height: 700
    minimumWidth: 400
    minimumHeight: 560
    visible: true
    color: AppTheme.background
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.bodyFontSize

    // What a root view declares goes into the page layer.
    default property alias pages: pageLayer.data

    Material.theme: Material.Dark
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.foreground: AppTheme.bodyTextColor
    // Popups outside the page layer (the toolkit's own, choosing a file among them) take an opaque
    // colour; with the pages' transparent one they would show the page through them.
    Material.background: AppTheme.cardColor

    // The services learn whether this window is the active one: pictures that only move for the
    // eye hold still otherwise.
    WindowActivity {
        window: appWindow
    }

    Item {
        id: pageLayer
        anchors.fill: parent
        // Pages take this colour: transparent, so each screen's backdrop shows through.
        Material.background: AppTheme.pageBackground
    }
}

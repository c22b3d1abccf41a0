import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Sonovela

// The frame of both root views: the dark theme and its defaults for every control inside.
ApplicationWindow {
    // Desktop-sized at first; pages keep a reading width of their own when it grows.
    width: 1000
    height: 700
    minimumWidth: 400
    minimumHeight: 560
    visible: true
    color: AppTheme.background
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.bodyFontSize

    Material.theme: Material.Dark
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.foreground: AppTheme.bodyTextColor
    // Pages take this colour: transparent, so each screen's backdrop shows through.
    Material.background: AppTheme.pageBackground
}

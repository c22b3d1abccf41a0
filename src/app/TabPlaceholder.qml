import QtQuick
import QtQuick.Controls
import Sonovela

// A tab whose screen is not built yet: its title only.
Page {
    id: page

    Label {
        anchors.centerIn: parent
        text: page.title
        color: AppTheme.displayTextColor
        font.pixelSize: AppTheme.titleLargeFontSize
        font.bold: true
    }
}

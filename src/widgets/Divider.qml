import QtQuick
import QtQuick.Layouts
import Sonovela

// The thin line between the sections of a page or a form, as wide as its column.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: AppTheme.dividerColor
}

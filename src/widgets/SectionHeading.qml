import QtQuick
import QtQuick.Controls
import Sonovela

// The title of a section of a page ("Mis Redes", "Miembros", ...).
Label {
    color: AppTheme.displayTextColor
    font.pixelSize: AppTheme.titleLargeFontSize
    font.bold: true
    Accessible.role: Accessible.Heading
}

import QtQuick
import QtQuick.Controls
import Sonovela

AnimatedGradientBackground {
    Page {
        anchors.fill: parent

        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: AppTheme.spacingL

            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error_outline"
                color: AppTheme.error
                size: 72
            }
            Label {
                width: parent.width
                text: "Error Crítico"
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleLargeFontSize
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                width: parent.width
                text: "No se pudo iniciar el servicio de audio. Por favor, cierra y reinicia la aplicación."
                font.pixelSize: AppTheme.bodyFontSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}

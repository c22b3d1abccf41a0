pragma Singleton
import QtQuick

// The one dark theme of the app; every colour and shape the screens use comes from here.
QtObject {
    // Colour scheme
    readonly property color primary: "#651FFF"
    readonly property color textOnPrimary: "#FFFFFF"
    readonly property color secondary: "#FF4081"
    readonly property color textOnSecondary: "#FFFFFF"
    readonly property color error: "#CF6679"
    readonly property color textOnError: "#FF5252"
    readonly property color surface: "#121212"
    readonly property color textOnSurface: "#FFFFFF"
    readonly property color background: "#121212"
    readonly property color textOnBackground: "#FFFFFF"

    // Pages are transparent so the animated gradient shows through.
    readonly property color pageBackground: "transparent"

    // Text
    readonly property string fontFamily: "sans-serif"
    readonly property string codeFontFamily: "Fira Code"
    readonly property string iconFontFamily: "Material Icons"
    readonly property color bodyTextColor: "#B0B0B0"
    readonly property color displayTextColor: "#FFFFFF"
    readonly property int bodyFontSize: 14
    readonly property int titleLargeFontSize: 20
    readonly property int titleMediumFontSize: 16
    readonly property int headlineFontSize: 28

    // App bar: transparent, flat, centred title
    readonly property color appBarBackground: "transparent"
    readonly property color appBarForeground: textOnSurface
    readonly property int appBarHeight: 56

    // Raised buttons: pill-shaped, bold label
    readonly property color buttonBackground: primary
    readonly property color buttonForeground: "#FFFFFF"
    readonly property int buttonHeight: 48

    // Bottom navigation bar: fixed layout, every label shown
    readonly property color navigationBarBackground: "#1E1E1E"
    readonly property color navigationSelected: primary
    readonly property color navigationUnselected: "#B0B0B0"
    readonly property int navigationBarHeight: 56

    // Cards
    readonly property color cardColor: "#1E1E1E"
    readonly property color dialogScrim: "#99000000"
    // Cards of the pages that lie on the backdrop let it show through.
    readonly property color translucentCardColor: "#26FFFFFF"
    readonly property color lightText: "#D0D0D0"
    readonly property int cardRadius: 12

    // Animated backdrop, from start point to end point
    readonly property color backdropStart: "#1A0F3B"
    readonly property color backdropMiddle: "#121212"
    readonly property color backdropEnd: "#2E1033"

    // Icons of the lists hub
    readonly property color amber: "#FFC107"
    readonly property color blueGrey: "#607D8B"
    readonly property color orange: "#FF9800"

    // Star rating and the VIP glow of the full player
    readonly property color ratingStar: "#FFC107"
    readonly property color ratingStarOff: "#9E9E9E"
    readonly property color vipGlow: "#FFFF00"
    // Chips: the default one, and a VIP DJ's rating chip in translucent gold
    readonly property color chipColor: "#333333"
    readonly property color vipChipColor: "#4DFFD700"
    // The border of a text box over the backdrop
    readonly property color translucentBorderColor: "#3DFFFFFF"
    // Player: the cover placeholder and the bars
    readonly property color coverPlaceholder: "#424242"
    readonly property color miniPlayerSurface: "#E6121212"

    // Snack bars
    readonly property color snackSuccess: "#4CAF50"
    readonly property color snackFailure: "#F44336"
    readonly property color snackInfo: "#2196F3"
    readonly property color snackDefault: "#D0D0D0"
    readonly property color snackDefaultText: "#121212"
    readonly property color snackText: "#FFFFFF"
}

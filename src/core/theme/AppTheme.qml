pragma Singleton
import QtQuick

// The one dark theme of the app; every colour and shape the screens use comes from here.
QtObject {
    // Colour scheme
    readonly property color primary: "#651FFF"
    // The primary colour as text and icons on the dark surfaces: a lighter tone of its hue that
    // reads at 4.5:1 even on a translucent card over the backdrop. Fills keep `primary`.
    readonly property color primaryOnDark: "#B999FF"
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
    readonly property int buttonFontSize: 15

    // Bottom navigation bar: fixed layout, every label shown
    readonly property color navigationBarBackground: "#1E1E1E"
    readonly property color navigationSelected: primaryOnDark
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
    // The full player's backdrop fades from the primary colour into this
    readonly property color playerBackdropEnd: "#000000"

    // Icons of the lists hub
    readonly property color amber: "#FFC107"
    readonly property color blueGrey: "#607D8B"
    readonly property color orange: "#FF9800"

    // Star rating and the VIP glow of the full player
    readonly property color ratingStar: amber
    readonly property color ratingStarOff: midGrey
    readonly property color vipGlow: "#FFFF00"
    // Chips: the default one, and a VIP DJ's rating chip in translucent gold
    readonly property color chipColor: "#333333"
    readonly property color vipChipColor: "#4DFFD700"
    // Secondary details on cards, such as a session's status
    readonly property color greyText: midGrey
    // A hint in an empty text field
    readonly property color hintTextColor: "#80FFFFFF"
    // The lines between the sections of a page
    readonly property color dividerColor: "#1FFFFFFF"
    // The border of a text box over the backdrop
    readonly property color translucentBorderColor: "#3DFFFFFF"
    // Player: the cover placeholder and the bars
    readonly property color coverPlaceholder: "#424242"
    readonly property color miniPlayerSurface: "#E6121212"

    // Surfaces of rows and boxes over the backdrop: at rest, hovered, pressed; and their outline
    readonly property color faintestSurface: "#0AFFFFFF"
    readonly property color faintSurface: "#14FFFFFF"
    // An achievement's card
    readonly property color achievementSurface: "#0FFFFFFF"
    readonly property color hoveredSurface: "#24FFFFFF"
    readonly property color pressedSurface: "#26FFFFFF"
    readonly property color outlineColor: "#33FFFFFF"
    // A text field's label and frame while it has no focus
    readonly property color fieldRestingColor: "#B3FFFFFF"
    // Greys of pictures and badges that are not there yet (locked, placeholders)
    readonly property color lightGrey: "#E0E0E0"
    readonly property color mutedGrey: "#BDBDBD"
    readonly property color midGrey: "#9E9E9E"
    // Removing something (a social link)
    readonly property color red: "#F44336"
    // Darkening behind a control over a picture
    readonly property color pictureScrim: "#80000000"

    // Spacing: gaps between items and margins around them
    readonly property int spacingXxs: 2
    readonly property int spacingXs: 4
    readonly property int spacingS: 8
    readonly property int spacingM: 12
    readonly property int spacingL: 16
    readonly property int spacingXl: 24
    readonly property int spacingXxl: 48

    // Session cards: their side padding and the gap between their columns
    readonly property int cardPadding: 20
    readonly property int cardSpacing: 14
    // The ring of a control that has the keyboard focus
    readonly property int focusRingWidth: 2

    // Corner radii (cards have cardRadius; pills take half their height)
    readonly property int radiusS: 4
    readonly property int radiusM: 8
    readonly property int radiusL: 16

    // Icon sizes; a MaterialIcon is iconSize unless told otherwise
    readonly property int iconSizeS: 18
    readonly property int iconSizeM: 20
    readonly property int iconSize: 24
    readonly property int iconSizeL: 32
    // Small spinners (in a title bar, a list footer) and row avatars
    readonly property int smallSpinnerSize: 32
    readonly property int rowAvatarSize: 40
    readonly property int profileAvatarSize: 120
    // Small print under fields and on badges
    readonly property int captionFontSize: 12

    // Snack bars: the green, red and blue in tones dark enough for white text (4.5:1 and more).
    readonly property color snackSuccess: "#2E7D32"
    readonly property color snackFailure: "#D32F2F"
    readonly property color snackInfo: "#1976D2"
    readonly property color snackDefault: "#D0D0D0"
    readonly property color snackDefaultText: "#121212"
    readonly property color snackText: "#FFFFFF"
    // They float: at most this wide, this far from the window's edges.
    readonly property int snackBarMaxWidth: 600
    readonly property int snackBarMargin: 16
    readonly property int snackBarRadius: 4
}

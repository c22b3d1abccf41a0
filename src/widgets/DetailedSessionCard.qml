import QtQuick
import Sonovela

// The card of a list of revealed sessions (TOP 10, the discovered ones): a click plays its
// session, its avatar and "Por: " line open the DJ's profile. Only a ranked list shows the rank.
SessionCard {
    required property int index
    required property string title
    required rank
    required byLine
    required genreLine
    required ratingLine
    required ownVoteLine
    required pictureUrl
    required profileActionName
    required showsPause
    required showsLoading
    // The list's view-model, which plays the rows and opens the profiles.
    required property DetailedSessionListViewModel sessions

    x: ReadingWidth.inset(ListView.view.width)
    width: ReadingWidth.width(ListView.view.width)
    showsRank: false
    text: title
    onClicked: sessions.play(index)
    onProfileRequested: sessions.openDjProfile(index)
    onPictureFailed: sessions.reportPictureFailure(index)
}

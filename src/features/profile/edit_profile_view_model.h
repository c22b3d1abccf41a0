#pragma once

#include "features/profile/social_link_fields_model.h"
#include "models/user.h"
#include "widgets/page_view_model.h"
#include "widgets/picture_picker.h"

#include <QCoroTask>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// The edit-profile form: picture, biography, the DJ switch and settings, and up to five social
// links, saved in up to four requests. It is made from the profile it was opened with; later
// changes of the profile do not reach it.
class EditProfileViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The profile, as the profile screen hands it over; taken once.
    Q_PROPERTY(QVariant user READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(QUrl storedPictureUrl READ storedPictureUrl NOTIFY userChanged)
    Q_PROPERTY(sonovela::PicturePicker *picture READ picture CONSTANT)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY bioChanged)
    Q_PROPERTY(int bioMaxLength READ bioMaxLength CONSTANT)
    Q_PROPERTY(QString bioCounterText READ bioCounterText NOTIFY bioChanged)
    Q_PROPERTY(bool isDj READ isDj WRITE setIsDj NOTIFY isDjChanged)
    Q_PROPERTY(QString driveFolderLink READ driveFolderLink WRITE setDriveFolderLink NOTIFY driveFolderLinkChanged)
    Q_PROPERTY(QString driveFolderLinkError READ driveFolderLinkError NOTIFY validated)
    Q_PROPERTY(bool djRatingIsPublic READ djRatingIsPublic WRITE setDjRatingIsPublic NOTIFY djRatingIsPublicChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(sonovela::SocialLinkFieldsModel *socialLinks READ socialLinks CONSTANT)
    Q_PROPERTY(bool canAddSocialLink READ canAddSocialLink NOTIFY socialLinkRowsChanged)
    Q_PROPERTY(bool showsNoSocialLinks READ showsNoSocialLinks NOTIFY socialLinkRowsChanged)
public:
    static constexpr int maxBioLength = 500;
    static constexpr int maxSocialLinks = 5;

    using PageViewModel::PageViewModel;

    QVariant user() const;
    void setUser(const QVariant &user);
    // Takes the profile the form starts from; once only.
    void setProfile(const User &user);
    QUrl storedPictureUrl() const;
    PicturePicker *picture() { return &m_picture; }
    QString bio() const { return m_bio; }
    void setBio(const QString &bio);
    static int bioMaxLength() { return maxBioLength; }
    QString bioCounterText() const;
    bool isDj() const { return m_isDj; }
    void setIsDj(bool isDj);
    QString driveFolderLink() const { return m_driveFolderLink; }
    void setDriveFolderLink(const QString &link);
    QString driveFolderLinkError() const { return m_driveFolderLinkError; }
    bool djRatingIsPublic() const { return m_djRatingIsPublic; }
    void setDjRatingIsPublic(bool isPublic);
    bool isSaving() const { return m_isSaving; }
    SocialLinkFieldsModel *socialLinks() { return &m_links; }
    bool canAddSocialLink() const { return m_links.rowCount() < maxSocialLinks && !m_isSaving; }
    bool showsNoSocialLinks() const { return m_links.rowCount() == 0 && !m_isSaving; }

    Q_INVOKABLE void addSocialLinkField();
    Q_INVOKABLE void removeSocialLinkField(const QString &key);
    Q_INVOKABLE void setSocialLinkAddress(int row, const QString &address);
    // Validates, then sends the changes; ignored while a save runs.
    Q_INVOKABLE void save();
    Q_INVOKABLE void reportPictureFailure() const;

Q_SIGNALS:
    void userChanged();
    void bioChanged();
    void isDjChanged();
    void driveFolderLinkChanged();
    void djRatingIsPublicChanged();
    void validated();
    void savingChanged();
    void socialLinkRowsChanged();

protected:
    void start() override;
    // The way back to the profile waits while a save runs.
    bool mayClose() const override { return !m_isSaving; }

private:
    bool validate();
    bool driveLinkDiffers(const User &stored) const;
    bool ratingVisibilityDiffers(const User &stored) const;
    QCoro::Task<void> saveProfile();
    void setSaving(bool saving);

    std::optional<User> m_user;
    PicturePicker m_picture;
    QString m_bio;
    bool m_isDj = false;
    QString m_driveFolderLink;
    QString m_driveFolderLinkError;
    bool m_djRatingIsPublic = true;
    bool m_isSaving = false;
    SocialLinkFieldsModel m_links;
};

} // namespace sonovela

/*
 * Turns the session's sign-in state into the account look that the getters serve, and passes
 * avatar picks back. Auth changes run refresh(), which replaces m_look as a whole; avatar changes
 * only emit avatarChanged, because avatarId() reads the session live. The session may be absent,
 * and the account then shows as signed out.
 */
#include "views/dashboard/marlowen_account_model.h"

#include <QDateTime>

#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"

namespace vantrel {

MarlowenAccountModel::MarlowenAccountModel(QObject* parent) : QObject(parent) {
    if (MarlowenSession* session = marlowenSession()) {
        m_subscriptions += session->auth().state().listenChanges([this] { refresh(); });
        m_subscriptions += session->avatar().state().listenChanges([this] { emit avatarChanged(); });
    }
    refresh();
}

void MarlowenAccountModel::refresh() {
    // Without a session both stay at their defaults, so accountLook still yields something to
    // show.
    std::optional<MarlowenUser> user;
    bool signedIn = false;
    if (MarlowenSession* session = marlowenSession()) {
        const MarlowenAuthState& state = session->auth().get();
        user = state.user;
        signedIn = state.status == MarlowenAuthStatus::loggedIn && state.authData && !state.authData->isEmpty();
    }
    dashboard::AccountLook look = dashboard::accountLook(user, signedIn, QDateTime::currentMSecsSinceEpoch());
    // An equal look emits nothing, so repeated calls do not make bindings evaluate again.
    if (look == m_look) return;
    m_look = std::move(look);
    emit changed();
}

QString MarlowenAccountModel::avatarId() const {
    MarlowenSession* session = marlowenSession();
    return session ? session->avatar().state().get() : QStringLiteral("a1");
}

QStringList MarlowenAccountModel::avatarIds() const { return MarlowenAvatarNotifier::ids(); }

QUrl MarlowenAccountModel::avatarSource(const QString& id) const {
    return QUrl(QStringLiteral("qrc:/") + marlowenAvatarAsset(id));
}

bool MarlowenAccountModel::openUserCenter(qreal windowWidth) {
    // 639 returns true and leaves the overlay alone; 640 opens it, and so does a width of 0 or
    // less.
    if (windowWidth > 0 && windowWidth < 640) return true;
    homeServices().contentOverlay().set(ContentOverlay::userCenter);
    return false;
}

void MarlowenAccountModel::selectAvatar(const QString& id) {
    if (MarlowenSession* session = marlowenSession()) session->avatar().select(id);
}

}  // namespace vantrel

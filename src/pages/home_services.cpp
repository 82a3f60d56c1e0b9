#include "pages/home_services.h"

#include <QWindow>


namespace vantrel {

namespace {
HomeServices* installed = nullptr;
}  // namespace

QCoro::Task<> HomeServices::handleBackOrExit(QWindow* window) {
    if (window) window->hide();
    co_return;
}

QString HomeServices::pageSource(ContentOverlay overlay) const {
    switch (overlay) {
        case ContentOverlay::shop: return QStringLiteral("qrc:/Vantrel/Shop/MarlowenShopOverlay.qml");
        case ContentOverlay::invite: return QStringLiteral("qrc:/Vantrel/Account/MarlowenInvitePage.qml");
        case ContentOverlay::userCenter: return QStringLiteral("qrc:/Vantrel/Account/MarlowenUserCenterPage.qml");
        case ContentOverlay::cs: return QStringLiteral("qrc:/Vantrel/Marlowen/MarlowenCsPanel.qml");
        case ContentOverlay::notice: return QStringLiteral("qrc:/Vantrel/SupportCenter/MarlowenNoticePage.qml");
        case ContentOverlay::stat: return QStringLiteral("qrc:/Vantrel/SupportCenter/MarlowenStatPage.qml");
        case ContentOverlay::none: break;
    }
    return {};
}

HomeServices& homeServices() {
    static HomeServices defaults;
    return installed ? *installed : defaults;
}

void setHomeServices(HomeServices* services) { installed = services; }

}  // namespace vantrel

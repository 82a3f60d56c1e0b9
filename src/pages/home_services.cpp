/*
 * Maps each content overlay to the QML page behind it and gives out one shared services object.
 * homeServices() returns whatever setHomeServices() installed last, or a built-in default while
 * nothing is installed.
 */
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
        case ContentOverlay::cs: return QStringLiteral("qrc:/Vantrel/Support/MarlowenCsPanel.qml");
        case ContentOverlay::notice: return QStringLiteral("qrc:/Vantrel/Marlowen/MarlowenNoticePage.qml");
        case ContentOverlay::stat: return QStringLiteral("qrc:/Vantrel/Marlowen/MarlowenStatPage.qml");
        // An overlay without a page leaves the switch here and yields an empty string.
        case ContentOverlay::none: break;
    }
    return {};
}

// A width of zero or less counts as wide: 0 and 640 give true, 639 gives false.
bool csPanelAsOverlay(double windowWidth) { return windowWidth <= 0 || windowWidth >= 640; }

HomeServices& homeServices() {
    static HomeServices defaults;
    return installed ? *installed : defaults;
}

// Only the pointer is kept, so the object must outlive its use; null brings the default back.
void setHomeServices(HomeServices* services) { installed = services; }

}  // namespace vantrel

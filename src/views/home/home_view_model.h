#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "views/home/navigation_items_model.h"
#include "state/observable.h"

namespace vantrel {

class AppContainer;

// The state behind the home page, its sidebar and its bottom bar: the pages
// of the current width, the page shown, the layout, the service page over the
// content, and the sidebar's actions.
class HomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vantrel::NavigationItemsModel* items READ items CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY navigationChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY navigationChanged)
    Q_PROPERTY(QString unlistedPageSource READ unlistedPageSource NOTIFY navigationChanged)
    Q_PROPERTY(QString viewMode READ viewMode NOTIFY navigationChanged)
    Q_PROPERTY(bool mobile READ mobile NOTIFY navigationChanged)
    Q_PROPERTY(bool animateToPage READ animateToPage NOTIFY settingsChanged)
    Q_PROPERTY(QString contentOverlay READ contentOverlay NOTIFY contentOverlayChanged)
    Q_PROPERTY(QString overlaySource READ overlaySource NOTIFY contentOverlayChanged)
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY updateVersionChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)

public:
    explicit HomeViewModel(QObject* parent = nullptr);

    NavigationItemsModel* items() { return &m_items; }
    int currentIndex() const;
    QString pageLabel() const;
    // The page of the current label when no item of the current width shows
    // it (the profiles page after an import); empty otherwise.
    QString unlistedPageSource() const;
    QString viewMode() const;
    bool mobile() const;
    bool animateToPage() const;
    QString contentOverlay() const;
    QString overlaySource() const;
    QString updateVersion() const;
    bool updating() const { return m_updating; }

    // The size of the app's view, for whoever measures it (the window).
    Q_INVOKABLE void setViewSize(qreal width, qreal height);
    // The width the sidebar takes from the view.
    Q_INVOKABLE void setSideWidth(qreal width);
    // Makes the page of that label the current one.
    Q_INVOKABLE void setPageLabel(const QString& label);
    Q_INVOKABLE void openOverlay(const QString& overlay);
    Q_INVOKABLE void closeOverlay();
    // The chat page, pushed as a page in a narrow window.
    Q_INVOKABLE QString csPageSource() const;
    // Shows the support panel as the overlay when the window is wide enough
    // (see csPanelAsOverlay); false: the caller pushes it as a page.
    Q_INVOKABLE bool openCsOverlay(double windowWidth);

    // The sidebar's links.
    Q_INVOKABLE void updateSubscription();
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void logout();
    // Back with nothing to close on the home page.
    Q_INVOKABLE void backOrExit(QQuickItem* from);
    void finishUpdating();

signals:
    void navigationChanged();
    void settingsChanged();
    void contentOverlayChanged();
    void updateVersionChanged();
    void updatingChanged();
    // The current page label changed (from anywhere).
    void pageRequested(const QString& label);

private:
    AppContainer* container() const;
    void refreshItems();

    NavigationItemsModel m_items;
    Subscriptions m_subscriptions;
    bool m_updating = false;
};

// Makes the module "Vantrel.Pages" importable; call once before loading QML.
void registerPagesQmlModule();

}  // namespace vantrel

#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;
class QQuickItem;

#include "models/shell_states.h"
#include "state/cell.h"

namespace vantrel {

// The page scaffold's state: its search mode, the keyword chips, the loading
// bar and whether the floating button shows its label.
//
// A page makes itself searchable with a search state
// `{ "autoAddSearch": bool, "query": text or null }`; search mode is on
// while the state's query is set (the empty text too).
class CommonScaffoldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant searchState READ searchState WRITE setSearchState NOTIFY searchStateChanged)
    Q_PROPERTY(bool searchable READ searchable NOTIFY appBarStateChanged)
    Q_PROPERTY(bool showSearchButton READ showSearchButton NOTIFY appBarStateChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY appBarStateChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY keywordsChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool fabExtended READ fabExtended NOTIFY fabExtendedChanged)

public:
    explicit CommonScaffoldState(QObject* parent = nullptr);

    QVariant searchState() const { return m_searchStateInput; }
    // A page's new search state; one equal to the last given changes nothing.
    void setSearchState(const QVariant& state);
    bool searchable() const { return m_appBar().searchState.has_value(); }
    bool showSearchButton() const;
    bool searching() const;
    QString searchText() const { return m_searchText; }
    QStringList keywords() const { return m_keywords(); }
    bool loading() const { return m_loading(); }
    void setLoading(bool loading);
    bool fabExtended() const { return m_fabExtended(); }

    const AppBarState& appBarState() const { return m_appBar(); }

    Q_INVOKABLE void enterSearch();
    // The text field's new text; the page hears of it.
    Q_INVOKABLE void setSearchText(const QString& text);
    // The close button: clears the text, or leaves search mode when it is empty.
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void handleExitSearching();
    // A request to leave the page: while searching it only leaves search mode
    // (true: handled); otherwise false.
    Q_INVOKABLE bool handlePop();

    Q_INVOKABLE void addKeyword(const QString& keyword);
    Q_INVOKABLE void removeKeyword(const QString& keyword);
    // A user scroll of the body: 1 towards the end folds the floating
    // button, -1 back unfolds it, 0 (idle) changes nothing.
    Q_INVOKABLE void userScrolled(int direction);
    // Gives a vertical list of the body that has no vertical scroll bar one
    // made from `bar`, so every list gets the app's bar without each page
    // declaring it. Horizontal lists are left alone. True when one was given.
    Q_INVOKABLE bool giveScrollBar(QQuickItem* list, QQmlComponent* bar);

signals:
    void searchStateChanged();
    void appBarStateChanged();
    void searchTextChanged();
    void keywordsChanged();
    void loadingChanged();
    void fabExtendedChanged();
    // The page's onSearch: every edit, and "" when the field is cleared.
    void search(const QString& text);

private:
    void updateSearchState(const std::function<AppBarSearchState(const AppBarSearchState&)>& change);
    void clearInput();
    std::optional<AppBarSearchState> searchStateFrom(const QVariant& input) const;

    QVariant m_searchStateInput;
    std::optional<AppBarSearchState> m_lastGiven;
    SharedFunction<void(const QString&)> m_onSearch;
    Cell<AppBarState> m_appBar;
    Cell<bool> m_loading{false};
    Cell<bool> m_fabExtended{true};
    Cell<QStringList> m_keywords;
    QString m_searchText;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel

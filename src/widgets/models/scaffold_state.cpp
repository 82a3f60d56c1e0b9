/*
 * Holds a page's scaffold state in observable cells and passes their changes on as Qt signals. A
 * search state given by the page is parsed into the app bar cell, and search mode is then entered
 * and left by setting or clearing the optional query inside it. The typed text is kept apart in
 * m_searchText and reaches the page through the state's onSearch callback, which emits search.
 * Separately, it can attach a scroll bar to a vertical list that has none.
 */
#include "widgets/models/scaffold_state.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace vantrel {

CommonScaffoldState::CommonScaffoldState(QObject* parent) : QObject(parent) {
    // Made once and put into each parsed state, so a fresh callback cannot make two otherwise
    // equal states differ.
    m_onSearch = SharedFunction<void(const QString&)>([this](const QString& text) { emit search(text); });
    // The lambdas capture this, so the subscriptions live in a member; declared last, it is
    // destroyed before the cells it listens to.
    m_subscriptions += m_appBar.listenChanges([this] { emit appBarStateChanged(); });
    m_subscriptions += m_loading.listenChanges([this] { emit loadingChanged(); });
    m_subscriptions += m_fabExtended.listenChanges([this] { emit fabExtendedChanged(); });
    m_subscriptions += m_keywords.listenChanges([this] { emit keywordsChanged(); });
}

std::optional<AppBarSearchState> CommonScaffoldState::searchStateFrom(const QVariant& input) const {
    // Null or undefined from QML means the page is not searchable. An empty map does make it
    // searchable, with autoAddSearch true and no query.
    if (!input.isValid() || input.isNull()) return std::nullopt;
    const QVariantMap map = input.toMap();
    AppBarSearchState state;
    state.onSearch = m_onSearch;  // one callback for the life of the scaffold
    state.autoAddSearch = map.value(QStringLiteral("autoAddSearch"), true).toBool();
    const QVariant query = map.value(QStringLiteral("query"));
    if (query.isValid() && !query.isNull()) state.query = query.toString();
    return state;
}

void CommonScaffoldState::setSearchState(const QVariant& input) {
    m_searchStateInput = input;
    // The comparison is with the last given state, not the live one. If a page gives no query, the
    // user enters search and the page gives the same state again, the two are equal and the search
    // goes on.
    const auto state = searchStateFrom(input);
    // Only a search state that differs by value replaces the live one; a
    // running search then ends unless the new state has a query.
    if (state == m_lastGiven) return;
    // Set before the cell, because showSearchButton reads both and may be asked again as soon as
    // the cell's change is signalled.
    m_lastGiven = state;
    m_appBar.update([&](AppBarState bar) {
        bar.searchState = state;
        return bar;
    });
    emit searchStateChanged();
}

bool CommonScaffoldState::showSearchButton() const {
    return m_appBar().searchState.has_value() && m_lastGiven && m_lastGiven->autoAddSearch;
}

bool CommonScaffoldState::searching() const {
    const auto& state = m_appBar().searchState;
    return state && state->query.has_value();
}

void CommonScaffoldState::setLoading(bool loading) { m_loading.set(loading); }

void CommonScaffoldState::updateSearchState(const std::function<AppBarSearchState(const AppBarSearchState&)>& change) {
    m_appBar.update([&](AppBarState bar) {
        // Without a search state the change is not applied, so enterSearch does nothing on a page
        // that is not searchable.
        if (bar.searchState) bar.searchState = change(*bar.searchState);
        return bar;
    });
}

void CommonScaffoldState::enterSearch() {
    updateSearchState([](AppBarSearchState s) {
        // An empty string still fills the optional, which is what searching() tests.
        s.query = QString();
        return s;
    });
}

void CommonScaffoldState::setSearchText(const QString& text) {
    // Equal text stops here, so a field that writes back what it was just given starts no second
    // search.
    if (text == m_searchText) return;
    m_searchText = text;
    emit searchTextChanged();
    if (const auto& state = m_appBar().searchState; state && state->onSearch) state->onSearch(text);
}

void CommonScaffoldState::clearInput() {
    // Has no equality check, so handleExitSearching sends the page an empty search even when
    // nothing was typed.
    m_searchText.clear();
    emit searchTextChanged();
    if (const auto& state = m_appBar().searchState; state && state->onSearch) state->onSearch(QString());
}

void CommonScaffoldState::closeSearch() {
    if (!m_searchText.isEmpty()) {
        clearInput();
        return;
    }
    updateSearchState([](AppBarSearchState s) {
        s.query.reset();
        return s;
    });
}

void CommonScaffoldState::handleExitSearching() {
    if (!searching()) return;
    // The text goes first, so the page hears of the empty search while searching() is still true.
    clearInput();
    updateSearchState([](AppBarSearchState s) {
        s.query.reset();
        return s;
    });
}

bool CommonScaffoldState::handlePop() {
    if (!searching()) return false;
    handleExitSearching();
    return true;
}

void CommonScaffoldState::addKeyword(const QString& keyword) {
    m_keywords.update([&](QStringList list) {
        if (!list.contains(keyword)) list.append(keyword);
        return list;
    });
}

void CommonScaffoldState::removeKeyword(const QString& keyword) {
    m_keywords.update([&](QStringList list) {
        list.removeAll(keyword);
        return list;
    });
}

void CommonScaffoldState::userScrolled(int direction) {
    if (direction > 0) m_fabExtended.set(false);
    else if (direction < 0) m_fabExtended.set(true);
}

namespace {

// The scroll bar's own class: its attached type is the one behind `ScrollBar.vertical`.
const QMetaObject* scrollBarClass(const QObject* bar) {
    // A bar declared in a QML file has a generated class of its own, so the walk climbs its base
    // classes; null means it is no ScrollBar.
    for (const QMetaObject* meta = bar->metaObject(); meta; meta = meta->superClass())
        if (qstrcmp(meta->className(), "QQuickScrollBar") == 0) return meta;
    return nullptr;
}

bool scrollsHorizontally(const QQuickItem* list) {
    // A property the item lacks reads as an invalid QVariant, so each test passes over the types
    // it does not fit, and an item with none of them counts as vertical.
    const QVariant orientation = list->property("orientation");  // ListView
    if (orientation.isValid() && orientation.toInt() == Qt::Horizontal) return true;
    const QVariant flow = list->property("flow");  // GridView: top to bottom scrolls sideways
    if (flow.isValid() && flow.toInt() == 1) return true;
    const QVariant direction = list->property("flickableDirection");
    return direction.isValid() && direction.toInt() == 1;  // Flickable.HorizontalFlick
}

}  // namespace

bool CommonScaffoldState::giveScrollBar(QQuickItem* list, QQmlComponent* bar) {
    if (!list || !bar || scrollsHorizontally(list)) return false;
    // A list that was not created by QML has no context, so the scaffold's own is used.
    QQmlContext* context = qmlContext(list);
    if (!context) context = qmlContext(this);
    QObject* made = bar->create(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    const QMetaObject* barClass = made ? scrollBarClass(made) : nullptr;
    // The attached type is reached through the bar's class, so the bar must be made before it is
    // known whether the list already has one.
    QObject* attached = barClass ? qmlAttachedPropertiesObject(list, qmlAttachedPropertiesFunction(list, barClass), true)
                                 : nullptr;
    if (!item || !attached || attached->property("vertical").value<QObject*>() != nullptr) {
        delete made;
        return false;
    }
    // The QObject parent ties the bar's lifetime to the list. The visual parent is the list and
    // not its content item, so the bar does not scroll away with the rows.
    item->setParent(list);
    item->setParentItem(list);
    attached->setProperty("vertical", QVariant::fromValue(made));
    return true;
}

}  // namespace vantrel


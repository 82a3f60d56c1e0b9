/*
 * Gives QML one process-wide object whose getters read the shell's providers at each call and
 * whose invokables pass requests on to the window, the queues and the actions. setContext() brings
 * in those parts and subscribes to four of their providers. A change there carries no value: it
 * emits a signal, and the QML bindings then call the getters again. The context holds plain
 * pointers, so each part must stay alive until another setContext() replaces it.
 */
#include "shell/qml/shell_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>

#include "common/constants.h"
#include "common/task.h"
#include "models/appearance.h"
#include "providers/app_state_providers.h"
#include "providers/dialog_queue.h"
#include "providers/notice_queue.h"
#include "providers/settings_providers.h"
#include "shell/measure.h"
#include "shell/render.h"
#include "shell/system_action.h"
#include "shell/window_ext_manager.h"
#include "shell/window_service.h"

namespace vantrel {

namespace {
// A stored colour equal to this counts as no choice: primaryColor() then gives the default.
constexpr qint64 kIgnoredPrimaryColor = 0xFFD8C0C3;
}

ShellBridge::ShellBridge(QObject* parent) : QObject(parent) {
    connect(&render(), &Render::pausedChanged, this, &ShellBridge::renderPausedChanged);
}

ShellBridge& ShellBridge::instance() {
    static ShellBridge* bridge = new ShellBridge;  // lives for the process, like the engine's singletons
    return *bridge;
}

ShellBridge* ShellBridge::create(QQmlEngine*, QJSEngine*) {
    // An engine takes ownership of what create() returns unless told otherwise, and would delete
    // the shared instance when it is torn down.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void ShellBridge::setContext(ShellContext context) {
    // The old subscriptions go before the context is replaced, so changes in the former providers
    // no longer emit signals here.
    m_subscriptions.clear();
    m_context = context;
    if (m_context.notices) m_subscriptions += m_context.notices->shown().listenChanges([this] { emit noticeChanged(); });
    if (m_context.dialogs) m_subscriptions += m_context.dialogs->dialogs().listenChanges([this] { emit dialogsChanged(); });
    if (m_context.settings)
        m_subscriptions += m_context.settings->themeSettingProvider.listenChanges([this] { emit themeChanged(); });
    if (m_context.app)
        m_subscriptions += m_context.app->systemBrightnessProvider.listenChanges([this] { emit themeChanged(); });
    // All values may differ under the new context though no provider changed, so the bindings are
    // told to read again. The last signal also covers `measure`, which has no subscription: a new
    // Measure reaches the views through this call.
    emit noticeChanged();
    emit dialogsChanged();
    emit themeChanged();
}

int ShellBridge::headerHeight() const { return kHeaderHeight; }

// The notice on screen is the last of the shown list; id, text and action label all read that same
// entry, and an empty list gives empty strings.
QString ShellBridge::noticeId() const {
    if (!m_context.notices || m_context.notices->shown()().empty()) return {};
    return m_context.notices->shown()().back().id;
}

QString ShellBridge::noticeText() const {
    if (!m_context.notices || m_context.notices->shown()().empty()) return {};
    return m_context.notices->shown()().back().text;
}

QString ShellBridge::noticeActionLabel() const {
    if (!m_context.notices || m_context.notices->shown()().empty()) return {};
    const auto& action = m_context.notices->shown()().back().actionState;
    return action ? action->label : QString();
}

QVariantList ShellBridge::dialogs() const {
    QVariantList list;
    if (!m_context.dialogs) return list;
    // Each request becomes a plain map, in the queue's order, so the views reach its fields by
    // these key names. The list is built anew at each read.
    for (const DialogRequest& d : m_context.dialogs->dialogs()()) {
        list.append(QVariantMap{{QStringLiteral("id"), d.id},
                                {QStringLiteral("custom"), d.kind == DialogRequest::Kind::custom},
                                {QStringLiteral("title"), d.title},
                                {QStringLiteral("text"), d.text},
                                {QStringLiteral("cancelable"), d.cancelable},
                                {QStringLiteral("blurBehind"), d.blurBehind},
                                {QStringLiteral("cancelText"), d.cancelText},
                                {QStringLiteral("confirmText"), d.confirmText},
                                {QStringLiteral("view"), d.view},
                                {QStringLiteral("properties"), d.properties}});
    }
    return list;
}

bool ShellBridge::dark() const {
    if (!m_context.settings) return false;
    switch (m_context.settings->themeSettingProvider().themeMode) {
    case ThemeMode::dark: return true;
    case ThemeMode::light: return false;
    // Following the system needs the app state; without it the theme counts as light.
    case ThemeMode::system: return m_context.app && m_context.app->systemBrightnessProvider() == Brightness::dark;
    }
    return false;
}

QColor ShellBridge::primaryColor() const {
    qint64 argb = kDefaultPrimaryColor;
    if (m_context.settings) {
        const auto stored = m_context.settings->themeSettingProvider().primaryColor;
        if (stored && *stored != kIgnoredPrimaryColor) argb = *stored;
    }
    // The colour is held in 64 bits because an opaque ARGB value doesn't fit a signed 32-bit
    // integer. The cast keeps the low 32 bits and fromRgba() keeps the alpha: 0xFF112233 gives
    // alpha 255, red 17, green 34, blue 51.
    return QColor::fromRgba(QRgb(quint32(argb)));
}

double ShellBridge::textScale() const {
    if (!m_context.settings) return 1.0;
    return appTextScale(m_context.settings->themeSettingProvider().textScale);
}

QFont ShellBridge::font() const {
    if (m_context.measure) return m_context.measure->font(QStringLiteral("bodyMedium"));
    // Without a Measure the body style comes at scale 1, whatever text scale the settings hold.
    return defaultTextStyles().at(QStringLiteral("bodyMedium"));
}

bool ShellBridge::renderPaused() const { return render().isPaused(); }

QObject* ShellBridge::measure() const { return m_context.measure; }

void ShellBridge::startDragging() {
    if (m_context.window) m_context.window->startDragging();
}

bool ShellBridge::isMaximized() const { return m_context.window && m_context.window->isMaximized(); }

bool ShellBridge::isAlwaysOnTop() const { return m_context.window && m_context.window->isAlwaysOnTop(); }

bool ShellBridge::toggleMaximized() {
    if (!m_context.window) return false;
    if (m_context.window->isMaximized()) {
        m_context.window->unmaximize();
        // Round corners go with a restored window, square ones with a maximised one, so the
        // preference changes along with each switch.
        if (m_context.windowExt) m_context.windowExt->setWindowCornerPreference(true);
    } else {
        m_context.window->maximize();
        if (m_context.windowExt) m_context.windowExt->setWindowCornerPreference(false);
    }
    // Asks the window again instead of assuming the switch worked, so the caller gets the state
    // the window reports.
    return m_context.window->isMaximized();
}

bool ShellBridge::togglePin() {
    if (!m_context.window) return false;
    m_context.window->setAlwaysOnTop(!m_context.window->isAlwaysOnTop());
    return m_context.window->isAlwaysOnTop();
}

void ShellBridge::minimize() {
    if (m_context.window) m_context.window->minimize();
}

void ShellBridge::handleBackOrExit() {
    // QML can't await the coroutine, so it is spawned under a name and this call doesn't wait for
    // the exit.
    if (m_context.systemAction) spawn(m_context.systemAction->handleBackOrExit(), QStringLiteral("back or exit"));
}

// Hovering counts as a sign of the user: it ends a pause and also drops one still waiting for its
// delay.
void ShellBridge::pointerHover() { render().resume(); }

void ShellBridge::updateViewSize(double width, double height) {
    if (m_context.themeAction) m_context.themeAction->updateViewSize(QSizeF(width, height));
}

void ShellBridge::showNotifier(const QString& text) {
    if (m_context.notices && !text.isEmpty()) m_context.notices->message(text);
}

void ShellBridge::cancelNotice(const QString& id) {
    if (m_context.notices) m_context.notices->cancelMessage(id);
}

void ShellBridge::triggerNoticeAction(const QString& id) {
    if (m_context.notices) m_context.notices->triggerAction(id);
}

void ShellBridge::closeDialog(const QString& id, const QVariant& answer) {
    if (!m_context.dialogs) return;
    // QML's undefined arrives as an invalid variant and null as a null one; both close the dialog
    // without an answer. A plain false is still an answer and is passed on.
    if (!answer.isValid() || answer.isNull()) m_context.dialogs->close(id, std::nullopt);
    else m_context.dialogs->close(id, answer);
}

void ShellBridge::copyText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace vantrel

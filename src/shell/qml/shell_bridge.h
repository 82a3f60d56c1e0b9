#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

class AppStateProviders;
class DialogQueue;
class Measure;
class NoticeQueue;
class SettingsProviders;
class SystemAction;
class ThemeAction;
class Window;
class WindowExtManager;

// What the views reach of the running shell. Parts that are missing (the
// start-up error screen runs without them) are skipped.
struct ShellContext {
    Window* window = nullptr;
    WindowExtManager* windowExt = nullptr;
    SystemAction* systemAction = nullptr;
    ThemeAction* themeAction = nullptr;
    NoticeQueue* notices = nullptr;
    DialogQueue* dialogs = nullptr;
    SettingsProviders* settings = nullptr;
    AppStateProviders* app = nullptr;
    Measure* measure = nullptr;
};

// QML's way into the shell (`Shell`): the title bar's window operations, the
// notice on screen, the open dialogs, the theme in force, and the small
// reports views make (layout size, pointer hover).
class ShellBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(int headerHeight READ headerHeight CONSTANT)
    Q_PROPERTY(double overlayTopOffset READ overlayTopOffset CONSTANT)
    Q_PROPERTY(QString noticeId READ noticeId NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeActionLabel READ noticeActionLabel NOTIFY noticeChanged)
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY themeChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY themeChanged)
    // The window's font: the body style at the text scale, as Measure measures it.
    Q_PROPERTY(QFont font READ font NOTIFY themeChanged)
    Q_PROPERTY(bool renderPaused READ renderPaused NOTIFY renderPausedChanged)
    Q_PROPERTY(QObject* measure READ measure NOTIFY themeChanged)

public:
    static ShellBridge* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    static ShellBridge& instance();

    void setContext(ShellContext context);

    int headerHeight() const;
    double overlayTopOffset() const { return 96; }
    QString noticeId() const;
    QString noticeText() const;
    QString noticeActionLabel() const;
    QVariantList dialogs() const;
    bool dark() const;
    QColor primaryColor() const;
    double textScale() const;
    QFont font() const;
    bool renderPaused() const;
    QObject* measure() const;

    Q_INVOKABLE void startDragging();
    Q_INVOKABLE bool isMaximized() const;
    Q_INVOKABLE bool isAlwaysOnTop() const;
    // Maximises or restores (asking for square or round corners); the new state.
    Q_INVOKABLE bool toggleMaximized();
    // Pins or unpins the window above others; the new state.
    Q_INVOKABLE bool togglePin();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void handleBackOrExit();
    Q_INVOKABLE void pointerHover();
    Q_INVOKABLE void updateViewSize(double width, double height);
    Q_INVOKABLE void showNotifier(const QString& text);
    Q_INVOKABLE void cancelNotice(const QString& id);
    Q_INVOKABLE void triggerNoticeAction(const QString& id);
    // `answer` undefined: dismissed.
    Q_INVOKABLE void closeDialog(const QString& id, const QVariant& answer);
    Q_INVOKABLE void copyText(const QString& text);

signals:
    void noticeChanged();
    void dialogsChanged();
    void themeChanged();
    void renderPausedChanged();

private:
    // Private: Qt 6.4 would construct a default-constructible singleton itself
    // instead of asking create() for the one instance.
    explicit ShellBridge(QObject* parent = nullptr);

    ShellContext m_context;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel

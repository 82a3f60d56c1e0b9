#include "app/start_up_error.h"

#include <typeinfo>
#include <utility>

#include <QQuickWindow>
#include <QStringList>
#include <QUrl>


#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

namespace vantrel {

namespace {

QString typeName(const std::type_info& type) {
#if defined(__GLIBC__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromUtf8(type.name());
}

QString currentStackTrace() {
#if defined(__GLIBC__)
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i).arg(symbols ? QString::fromUtf8(symbols[i]) : QStringLiteral("?"));
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("(no stack trace on this platform)");
#endif
}

}  // namespace

StartUpError describeStartUpError(std::exception_ptr error) {
    StartUpError result;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        result.error = typeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        result.error = QStringLiteral("unknown error");
    }
    result.stackTrace = currentStackTrace();
    return result;
}

bool showInitErrorScreen(QQmlApplicationEngine& engine, const StartUpError& error) {
    for (QObject* root : engine.rootObjects()) {
        if (auto* window = qobject_cast<QQuickWindow*>(root)) {
            window->hide();
            window->deleteLater();
        }
    }
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("errorText"), error.error}, {QStringLiteral("stackTrace"), error.stackTrace}});
    const int before = int(engine.rootObjects().size());
    engine.load(QUrl(QStringLiteral("qrc:/Vantrel/InitErrorScreen.qml")));
    return int(engine.rootObjects().size()) > before;
}

}  // namespace vantrel

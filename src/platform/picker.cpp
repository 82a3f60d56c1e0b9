/*
 * Shows open and save dialogs as coroutines and reads, writes or copies the file at the chosen
 * path. The base class does the file handling and gets its path from two virtual dialog calls,
 * which the Qt variant answers through one shared routine. A cancelled dialog travels up as an
 * empty optional. The process-wide instance is made on first request unless one was installed.
 */
#include "platform/picker.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/file_ext.h"

namespace vantrel {

QString Picker::initialDir() {
    try {
        return appPath().downloadDirPath();
    } catch (const AppError&) {
        return QString();  // the dialog's own default
    }
}

QCoro::Task<std::optional<PickedFile>> Picker::pickerFile(bool withData) {
    auto asking = openFileDialog(initialDir());
    const std::optional<QString> path = co_await std::move(asking);
    if (!path) co_return std::nullopt;
    PickedFile picked{QFileInfo(*path).fileName(), *path, std::nullopt};
    if (withData) {
        QFile file(*path);
        // Raising here means that a result asked for with data has `bytes` set, if only to an
        // empty array for an empty file.
        if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Cannot read %1: %2").arg(*path, file.errorString()));
        picked.bytes = file.readAll();
    }
    co_return picked;
}

QCoro::Task<std::optional<QString>> Picker::saveFile(QString fileName, QByteArray bytes) {
    auto asking = saveFileDialog(initialDir(), fileName);
    const std::optional<QString> path = co_await std::move(asking);
    if (path) safeWriteAsBytes(*path, bytes);
    co_return path;
}

QCoro::Task<std::optional<QString>> Picker::saveFileWithPath(QString fileName, QString sourcePath) {
    // A missing source is created empty first, so that the copy below has a file to read.
    if (!QFileInfo::exists(sourcePath)) safeWriteAsBytes(sourcePath, QByteArray());
    auto asking = saveFileDialog(initialDir(), fileName);
    const std::optional<QString> path = co_await std::move(asking);
    if (path) {
        // Chosen as its own place: it is the saved file now.
        if (QFileInfo(*path).absoluteFilePath() == QFileInfo(sourcePath).absoluteFilePath()) co_return path;
        safeCopy(sourcePath, *path);
    }
    safeDelete(sourcePath);
    co_return path;
}

namespace {
QCoro::Task<std::optional<QString>> runDialog(QFileDialog::AcceptMode mode, QString initialDir, QString suggestedName) {
    // The dialog has no parent and could be destroyed during the wait; the QPointer is null then,
    // which is why it is tested again afterwards.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(), initialDir);
    // The dialog has to survive its own closing, because the selected files are read after
    // `finished`; deleteLater() frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(mode);
    // Saving needs AnyFile, as ExistingFile would not accept a name that is not there yet.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
    dialog->open();
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    const int result = co_await std::move(finished);
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) chosen = dialog->selectedFiles().first();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}
}  // namespace

QCoro::Task<std::optional<QString>> DialogPicker::openFileDialog(QString initialDir) {
    auto asking = runDialog(QFileDialog::AcceptOpen, initialDir, QString());
    std::optional<QString> chosen = co_await std::move(asking);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> DialogPicker::saveFileDialog(QString initialDir, QString suggestedName) {
    auto asking = runDialog(QFileDialog::AcceptSave, initialDir, suggestedName);
    std::optional<QString> chosen = co_await std::move(asking);
    co_return chosen;
}

namespace {
std::unique_ptr<Picker>& installed() {
    static std::unique_ptr<Picker> instance;
    return instance;
}
}  // namespace

Picker* picker() {
    auto& instance = installed();
    // Widgets need a QApplication. Under a plain QCoreApplication the slot stays empty and null is
    // returned, so a later call tries again.
    if (!instance && qobject_cast<QApplication*>(QCoreApplication::instance())) instance = std::make_unique<DialogPicker>();
    return instance.get();
}

void installPicker(std::unique_ptr<Picker> instance) { installed() = std::move(instance); }

}  // namespace vantrel

#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace vantrel {

// A file the user picked in the open dialog.
struct PickedFile {
    QString name;
    QString path;
    std::optional<QByteArray> bytes;  // only when asked for
    bool operator==(const PickedFile&) const = default;
};

// The open and save dialogs, starting in the downloads folder, and what is
// done with the chosen paths. The dialogs themselves are the platform's.
class Picker {
public:
    virtual ~Picker() = default;

    // The picked file (with its bytes when `withData`), or none when cancelled.
    QCoro::Task<std::optional<PickedFile>> pickerFile(bool withData = true);
    // Writes `bytes` where the user chose (folders made); the path, or none.
    QCoro::Task<std::optional<QString>> saveFile(QString fileName, QByteArray bytes);
    // Copies the temporary file `sourcePath` where the user chose and then
    // deletes it, also when the dialog was cancelled. A failing copy raises and
    // leaves the source in place. Gives the chosen path or none.
    QCoro::Task<std::optional<QString>> saveFileWithPath(QString fileName, QString sourcePath);

protected:
    // The platform's dialogs: the chosen path, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> openFileDialog(QString initialDir) = 0;
    virtual QCoro::Task<std::optional<QString>> saveFileDialog(QString initialDir, QString suggestedName) = 0;

private:
    static QString initialDir();
};

// Qt's file dialogs, shown without blocking the event loop.
class DialogPicker : public Picker {
protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString initialDir) override;
    QCoro::Task<std::optional<QString>> saveFileDialog(QString initialDir, QString suggestedName) override;
};

// The process-wide picker: the installed one, else Qt's dialogs when the
// application can show widgets, else none (callers check).
Picker* picker();
// Replaces the process-wide picker (tests install fakes); none restores the default.
void installPicker(std::unique_ptr<Picker> instance);

}  // namespace vantrel

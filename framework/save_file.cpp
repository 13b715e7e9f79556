#include "framework/save_file.h"

#include <QSaveFile>

bool SaveWholeFile(const QString& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    // Up to its buffer's size a write only fills the buffer, and commit() renames the temporary file
    // over the old one even when writing the buffer out failed (a full disk): the buffer is written and
    // checked here, so only a file that holds every byte takes the old one's place.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

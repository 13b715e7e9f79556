#pragma once
// Firmware images as the console accepts them (data bytes, then their sum8), in memory or as a file
// the upgrade's file dialog can be answered with.

#include "framework/testing/message_box_expect.h"
#include "link/frame_codec.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

// `size` bytes: data that runs through every byte value, then its sum8.
inline std::vector<std::uint8_t> FirmwareImage(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i + 1 < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    image[size - 1] = sum8(image.data(), size - 1);
    return image;
}

// FirmwareImage(size) written as `name` (by default the file model class 0 takes) in a folder of its
// own, which goes with this object.
class CFirmwareFile {
  public:
    explicit CFirmwareFile(std::size_t size, const char* name = "system_Norra.img")
        : m_image(FirmwareImage(size)), m_path(m_dir.filePath(QString::fromLatin1(name))) {
        QFile f(m_path);
        m_written = m_dir.isValid() && f.open(QIODevice::WriteOnly) &&
                    f.write(reinterpret_cast<const char*>(m_image.data()), static_cast<qint64>(size)) ==
                        static_cast<qint64>(size);
    }

    bool Written() const { return m_written; }
    const QString& Path() const { return m_path; }
    const std::vector<std::uint8_t>& Image() const { return m_image; }

    // Answers the console's request for firmware, a box and then the file dialog, with this file.
    void AnswerFirmwareRequest(MessageBoxExpectations& boxes) const {
        boxes.Expect("Please import the upgrade file.", IDOK);
        boxes.ExpectFile(m_path);
    }

  private:
    QTemporaryDir m_dir;
    std::vector<std::uint8_t> m_image;
    QString m_path;
    bool m_written = false;
};

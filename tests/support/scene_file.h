#pragma once
// A scene file of one firmware date's format, as the preset manager hands it to an import: every scene
// byte differs from the pattern the simulated device starts with, so a device that took the whole import
// shows it. Written in a folder of its own, which goes with this object.

#include "link/sync/scene_transfer.h"
#include "sim/sim_config.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

class CSceneFile {
  public:
    explicit CSceneFile(int firmwareDate) : m_path(m_dir.filePath(QStringLiteral("scene.ini"))) {
        const SceneFormat format = SceneFormatFor(firmwareDate);
        m_scene.resize(static_cast<std::size_t>(format.blocks) * kSceneBlockSize);
        std::string text = "2\r\n" + std::to_string(format.code) + "\r\n";
        for (std::size_t i = 0; i < m_scene.size(); ++i) {
            m_scene[i] = static_cast<std::uint8_t>(i * 7 + 1);
            text += std::to_string(m_scene[i]) + "\r\n";
        }
        const auto bytes = EncodeSceneFile(text);
        QFile f(m_path);
        m_written = m_dir.isValid() && f.open(QIODevice::WriteOnly) &&
                    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                        static_cast<qint64>(bytes.size());
    }

    bool Written() const { return m_written; }
    std::string Path() const { return m_path.toStdString(); }
    // The bytes the device holds once it has taken the whole import.
    const SimBytes& Scene() const { return m_scene; }

  private:
    QTemporaryDir m_dir;
    QString m_path;
    SimBytes m_scene;
    bool m_written = false;
};

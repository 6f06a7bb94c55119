#pragma once

#include <QDBusConnection>
#include <QStringList>

namespace skelvane {

// Shows files to the user in the desktop's file manager.
class FileManager {
public:
    virtual ~FileManager() = default;
    // Opens file manager windows that select the files at `paths`, in that order. Returns at
    // once; nothing is reported back.
    virtual void showItems(const QStringList& paths) = 0;
};

// The desktop's file manager through org.freedesktop.FileManager1 on the session bus; where no
// file manager answers the call, the folders that hold the files are opened instead.
class DesktopFileManager final : public FileManager {
public:
    explicit DesktopFileManager(QDBusConnection bus) : m_bus(std::move(bus)) {}
    void showItems(const QStringList& paths) override;

private:
    QDBusConnection m_bus;
};

} // namespace skelvane

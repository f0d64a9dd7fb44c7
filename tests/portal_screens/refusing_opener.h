#pragma once

#include "portal/ois_attachments.h"

#include <QStringList>

namespace zv::test {

// Records what would have been opened; files are refused with `message`,
// folders shown.
class RefusingOpener : public FileOpener {
public:
    explicit RefusingOpener(QString message) : m_message(std::move(message)) {}
    QStringList opened;
    QString openFile(const QString& path) override {
        opened.append(path);
        return m_message;
    }
    QString showFolder(const QString& path) override {
        opened.append(path);
        return {};
    }

private:
    QString m_message;
};

} // namespace zv::test

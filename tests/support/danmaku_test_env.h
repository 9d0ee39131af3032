#pragma once

#include "core/settings/danmaku_settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace noxa::test {

// Installs a fresh key-value store (an INI file in a temporary folder) as the
// comment settings store for the length of one test.
class DanmakuSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous = DanmakuSettings::store();
        store = std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DanmakuSettings::setStore(store);
    }
    void TearDown() override { DanmakuSettings::setStore(previous); }

    // Writes, throws the in-memory copy away and reads the file again, so a
    // test sees what a later run of the program would see.
    void reopen() {
        store->sync();
        store = std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DanmakuSettings::setStore(store);
    }

    QTemporaryDir dir;
    std::shared_ptr<QSettings> store;
    // The store of the whole test run, put back afterwards.
    std::shared_ptr<QSettings> previous;
};

} // namespace noxa::test

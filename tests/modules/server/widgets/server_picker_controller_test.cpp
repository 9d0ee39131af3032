#include "modules/server/widgets/server_picker_controller.h"
#include "core/services/emby_toast.h"

#include "support/fake_login_services.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::FakeLoginServices;

namespace {

struct Toast {
    QString message, icon, secondary;
    bool operator==(const Toast &) const = default;
};

class ServerPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.stored = {{"1", "Emby Server", "http://a:8096", "Living Room", {}},
                       {"2", "Emby Server", "http://b:8096", {}, {}}};
        fake.activeId = "1";
        picker = std::make_unique<ServerPickerController>();
        picker->setServices(&fake);
        QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, picker.get(),
                         [this](const QString &m, const QString &i, const QString &s) { toasts.push_back({m, i, s}); });
    }
    FakeLoginServices fake;
    std::unique_ptr<ServerPickerController> picker;
    std::vector<Toast> toasts;
};

TEST_F(ServerPickerTest, RowsMarkOnlyTheCurrentEntry) {
    for (const QString current : {"", "nope"}) {
        picker->setCurrentServerId(current);
        for (const auto &row : picker->serversModel())
            EXPECT_FALSE(row.toMap()["isCurrent"].toBool());
    }
    picker->setCurrentServerId("2");
    const auto rows = picker->serversModel();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()["shownName"], "Living Room");
    EXPECT_EQ(rows[1].toMap()["shownName"], "Emby Server");
    EXPECT_TRUE(rows[1].toMap()["isCurrent"].toBool());
    fake.stored.clear();
    emit fake.serversChanged();
    EXPECT_TRUE(picker->isEmpty());
}

TEST_F(ServerPickerTest, EditRefusesWhatIsNotAnAddressAndStoresItTrimmed) {
    const QString notAddress = "Cannot connect to server, please check the address";
    const std::pair<const char *, QString> cases[] = {
        {"", "Please enter server address"},
        {"  ", notAddress},
        {"not a url", notAddress},
        {"ftp://files.example.com", notAddress},
        {"http://", notAddress},
        {"http://host name:8096", notAddress},
        {"192.168.1.100:8096", ""},
        {"emby.example.com", ""},
        {" https://emby.example.com:8920/emby ", ""},
        {"http://[::1]:8096", ""},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(picker->validateAddress(text), message) << text;
    EXPECT_FALSE(picker->saveEdit("1", ""));
    EXPECT_FALSE(picker->saveEdit("1", "not a url"));
    EXPECT_TRUE(toasts.empty()) << "a refused field starts nothing";
    EXPECT_TRUE(QCoro::waitFor(picker->runSaveEdit("1", "  http://c:8096 ")));
    EXPECT_EQ(fake.stored[0].url, "http://c:8096");
    EXPECT_EQ(fake.stored[0].serverName, "Living Room") << "other fields unchanged";
    // The toast names the stored name, not the shown one.
    EXPECT_EQ(toasts, (std::vector<Toast>{{"Server \"Emby Server\" updated", EmbyToast::kSuccess, ""}}));
}

TEST_F(ServerPickerTest, FailedWritesReportAnErrorNotSuccess) {
    fake.throwOnUpdate = "磁盘已满";
    EXPECT_FALSE(QCoro::waitFor(picker->runSaveEdit("1", "http://c")));
    fake.throwOnDelete = "磁盘已满";
    EXPECT_FALSE(QCoro::waitFor(picker->runDelete("2")));
    EXPECT_EQ(toasts, (std::vector<Toast>{{"Could not update server \"Emby Server\"", EmbyToast::kError, "磁盘已满"},
                                          {"Could not delete server \"Emby Server\"", EmbyToast::kError, "磁盘已满"}}));
    EXPECT_EQ(fake.stored.size(), 2);
    // An entry that is no longer stored fails the same way.
    fake.throwOnUpdate.clear();
    toasts.clear();
    EXPECT_FALSE(QCoro::waitFor(picker->runSaveEdit("9", "http://c")));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].icon, EmbyToast::kError);
    EXPECT_EQ(toasts[0].secondary, "服务器不存在");
}

TEST_F(ServerPickerTest, DeleteWaitsForTheWriteAndClearsTheActiveServer) {
    fake.delayMs = 30;
    picker->confirmDelete("1");
    EXPECT_TRUE(toasts.empty()) << "no success before the store has written";
    EXPECT_TRUE(picker->isBusy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.empty(); }, 2000));
    EXPECT_EQ(toasts[0], (Toast{"Server \"Emby Server\" deleted", EmbyToast::kSuccess, ""}));
    EXPECT_FALSE(fake.activeId.has_value());
    EXPECT_EQ(picker->serversModel().size(), 1);
}

TEST_F(ServerPickerTest, NoToastOnceThePickerHasClosed) {
    fake.delayMs = 30;
    picker->confirmDelete("2");
    picker.reset();
    QTest::qWait(120);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(fake.stored.size(), 1) << "the deletion itself still happened";
}

} // namespace

/*
 * Exercises ServerPickerController against a fake set of login services, covering its list model,
 * address validation, edits, deletions and the toasts that report them. The fixture seeds two
 * stored servers, hands the fake to the picker and records toasts emitted through the EmbyToast
 * singleton. Tests then call the picker, or change the stored list directly and emit
 * serversChanged, and compare rows, stored entries and toasts. Coroutine calls are awaited with
 * QCoro::waitFor, while confirmDelete returns at once and needs the event loop to run.
 */
#include "modules/server/widgets/server_picker_controller.h"
#include "core/services/emby_toast.h"

#include "support/fake_login_services.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::FakeLoginServices;

namespace {

// Defaulted equality lets a test compare the whole recorded sequence, so a missing, extra or
// reordered toast fails too.
struct Toast {
    QString message, icon, secondary;
    bool operator==(const Toast &) const = default;
};

class ServerPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the first entry has a serverName, "Living Room"; the second leaves it empty, so its
        // shown name has to fall back to "Emby Server".
        fake.stored = {{"1", "Emby Server", "http://a:8096", "Living Room", {}},
                       {"2", "Emby Server", "http://b:8096", {}, {}}};
        fake.activeId = "1";
        picker = std::make_unique<ServerPickerController>();
        picker->setServices(&fake);
        // The picker is the connection's context object, so recording ends when it is destroyed.
        // EmbyToast is a singleton that outlives each test, and the lambda must not outlast the
        // fixture it captures.
        QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, picker.get(),
                         [this](const QString &m, const QString &i, const QString &s) { toasts.push_back({m, i, s}); });
    }
    FakeLoginServices fake;
    // Declared after the fake so that it is destroyed first, while the services it points to still
    // exist.
    std::unique_ptr<ServerPickerController> picker;
    std::vector<Toast> toasts;
};

QVariant cell(ServerListModel *model, int row, ServerListModel::Role role) {
    return model->data(model->index(row), role);
}

TEST_F(ServerPickerTest, RowsMarkOnlyTheCurrentEntry) {
    ServerListModel *rows = picker->servers();
    // Neither an empty id nor an unknown one may mark a row as current.
    for (const QString current : {"", "nope"}) {
        picker->setCurrentServerId(current);
        for (int i = 0; i < rows->rowCount(); ++i)
            EXPECT_FALSE(cell(rows, i, ServerListModel::IsCurrentRole).toBool());
    }
    picker->setCurrentServerId("2");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(cell(rows, 0, ServerListModel::ShownNameRole), "Living Room");
    EXPECT_EQ(cell(rows, 1, ServerListModel::ShownNameRole), "Emby Server");
    EXPECT_EQ(cell(rows, 1, ServerListModel::ServerIdRole), "2");
    EXPECT_TRUE(cell(rows, 1, ServerListModel::IsCurrentRole).toBool());
    EXPECT_FALSE(cell(rows, 0, ServerListModel::IsCurrentRole).toBool());
    fake.stored.clear();
    // Editing the stored list directly notifies nobody, so the signal is emitted by hand to make
    // the model reread it.
    emit fake.serversChanged();
    EXPECT_TRUE(picker->isEmpty());
}

TEST_F(ServerPickerTest, EditRefusesWhatIsNotAnAddressAndStoresItTrimmed) {
    const QString notAddress = "Cannot connect to server, please check the address";
    // An empty expected message means the address is accepted. Blank text counts as a bad address,
    // not a missing one, and a host without a scheme passes, with or without a port.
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
    // Awaiting the coroutine makes the write and its toast complete before the checks below.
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
    // The failed deletion must leave both entries in place.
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
    fake.hold({"deleteServer"});
    picker->confirmDelete("1");
    // Gives a premature toast the chance to arrive while the write is still held.
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.empty()) << "no success before the store has written";
    EXPECT_TRUE(picker->isBusy());
    fake.release();
    // Returns as soon as the toast arrives; the 30 seconds are only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.empty(); }, 30000));
    EXPECT_EQ(toasts[0], (Toast{"Server \"Emby Server\" deleted", EmbyToast::kSuccess, ""}));
    // Server "1" is the active one set up by the fixture, so deleting it must also reset the
    // active id.
    EXPECT_FALSE(fake.activeId.has_value());
    EXPECT_EQ(picker->servers()->rowCount(), 1);
}

TEST_F(ServerPickerTest, NoToastOnceThePickerHasClosed) {
    fake.hold({"deleteServer"});
    picker->confirmDelete("2");
    // Destroys the picker while its deletion is still held.
    picker.reset();
    fake.release();
    // Waits on the store, going from two entries to one, because no toast will signal completion
    // here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.stored.size() == 1; }, 30000)) << "the deletion itself still happened";
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.empty());
}

// The store reports every write as a new list; the rows of entries still
// stored stay the same rows (a dialog's delegate, and the remote's focus on
// it, outlive an edit or the deletion of another entry).
TEST_F(ServerPickerTest, WritesChangeOnlyTheRowsTheyTouch) {
    ServerListModel *rows = picker->servers();
    // Checks the model's consistency on every change it signals, reporting problems as warnings.
    QAbstractItemModelTester checker(rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    picker->setCurrentServerId("1");
    // Marking the current row may itself signal changes; dropping them leaves only those of the
    // edit to count.
    changes.clear();

    EXPECT_TRUE(QCoro::waitFor(picker->runSaveEdit("2", "http://c:8096")));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
    // Argument 2 of dataChanged is the list of roles: an address edit may touch the URL role
    // alone.
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{ServerListModel::UrlRole});
    EXPECT_EQ(cell(rows, 1, ServerListModel::UrlRole), "http://c:8096");

    // The stored order becomes 1, 3, 2, so one insertion at row 1 is expected and server "2" moves
    // down to row 2.
    fake.stored.insert(1, {"3", "Emby Server", "http://d:8096", {}, {}});
    emit fake.serversChanged();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(cell(rows, 2, ServerListModel::ServerIdRole), "2");

    EXPECT_TRUE(QCoro::waitFor(picker->runDelete("1")));
    ASSERT_EQ(removed.size(), 1);
    // Argument 1 is the first removed row. Server "1" was at row 0, which leaves 3, 2.
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(resets.size(), 0);

    // A list in another order starts afresh.
    std::swap(fake.stored[0], fake.stored[1]);
    // The swap turns 3, 2 into 2, 3 with the same entries, which the model answers with one reset
    // instead of row changes.
    emit fake.serversChanged();
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(cell(rows, 0, ServerListModel::ServerIdRole), "2");
    EXPECT_EQ(cell(rows, 1, ServerListModel::ServerIdRole), "3");
}

} // namespace

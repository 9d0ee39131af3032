#include "core/api/emby_exception.h"
#include "core/utils/failure_message.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace noxa;

// What a page or toast shows of a failure: the message, never the leading
// "Exception: " of its text form; a prefix inside the text is the text's own.
TEST(FailureMessage, DropsTheLeadingExceptionPrefixOnly) {
    EXPECT_EQ(failureMessage(EmbyException(QStringLiteral("请求失败：boom"))), QStringLiteral("请求失败：boom"));
    EXPECT_EQ(failureMessage(std::runtime_error("Exception: Exception: nested")), QStringLiteral("nested"));
    EXPECT_EQ(failureMessage(std::runtime_error("disk full")), QStringLiteral("disk full"));
    EXPECT_EQ(failureMessage(std::runtime_error("TimeoutException: late")), QStringLiteral("TimeoutException: late"));
    EXPECT_EQ(failureMessage(QStringLiteral("Saved: Exception: kept")), QStringLiteral("Saved: Exception: kept"));

    EXPECT_EQ(failureMessage(std::make_exception_ptr(EmbyException(QStringLiteral("gone")))), QStringLiteral("gone"));
    EXPECT_EQ(failureMessage(std::make_exception_ptr(42)), QStringLiteral("unknown error"));
    EXPECT_EQ(failureMessage(std::exception_ptr()), QStringLiteral("unknown error"));
}

#pragma once

// The message of the error a call raises. The test fails when the call raises nothing; an error
// of another kind propagates and fails the test with its own text.

#include <gtest/gtest.h>

#include <QString>

namespace tamrel::test {

template <typename Exception, typename Call>
QString errorMessage(Call&& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.message();
    }
    ADD_FAILURE() << "no error raised";
    return QStringLiteral("<no error>");
}

}  // namespace tamrel::test

// The main of the test programs that run a second time under a comma-decimal
// locale. The tests run inside a QCoreApplication, as velquor-cli does: Qt
// applies the environment's locale to the C library when it starts, and that
// is the locale the program's number texts must not depend on.
#include "support/LocaleCheck.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    const std::string complaint = velquor::testing::DecimalPointComplaint();
    if (!complaint.empty()) {
        std::fprintf(stderr, "%s\n", complaint.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}

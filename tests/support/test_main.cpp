// The test programs' main. In brief mode (as CI runs them) gtest prints nothing for a test that
// passes, so a program stopped in a hang left an empty log: each test's name goes to stderr, which is
// unbuffered, as the test starts, and the end of a stopped program's output names the test it was in.
#include <cstdio>

#include <gtest/gtest.h>

namespace {

class NameEachTestAsItStarts : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        std::fprintf(stderr, "[ RUN      ] %s.%s\n", test.test_suite_name(), test.name());
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Without brief mode gtest prints and flushes its own line for each test.
    if (GTEST_FLAG_GET(brief))
        ::testing::UnitTest::GetInstance()->listeners().Append(new NameEachTestAsItStarts);
    return RUN_ALL_TESTS();
}

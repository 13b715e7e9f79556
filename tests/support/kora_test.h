#pragma once
// The base fixture of the tests: every case starts and ends with ResetProcessState(), and the message
// box and file dialog seams answer for the whole case, so a box or file dialog the test did not
// expect fails it, and so does one it expected that never came.
//
//   class MyTest : public KoraTest {};
//   TEST_F(MyTest, ImportOfABadFileSaysSo) {
//       Boxes().Expect("Import failed", IDOK);
//       ...
//   }
//
// A MessageBoxExpectations opened inside the test takes the seams over for its scope and hands them
// back. A fixture that overrides SetUp or TearDown calls this one's first in SetUp and last in
// TearDown (after stopping any link it owns).

#include <optional>

#include <gtest/gtest.h>

#include "framework/testing/message_box_expect.h"

class KoraTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    MessageBoxExpectations& Boxes() { return *m_boxes; }

  private:
    std::optional<MessageBoxExpectations> m_boxes;
};

#pragma once
// Every model test starts from the process-start state followed by the user's model reset.

#include "model/model_reset.h"
#include "tests/support/kora_test.h"

class ModelTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        ResetAll();
    }
};

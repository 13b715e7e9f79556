#pragma once
// Every model test starts from the process-start state followed by the user's model reset.

#include <gtest/gtest.h>

#include "model/model_reset.h"

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModelState();
        ResetAll();
    }
    void TearDown() override { ResetModelState(); }
};

#include "tests/support/kora_test.h"

#include "tests/support/process_state.h"

void KoraTest::SetUp() {
    ResetProcessState();
    m_boxes.emplace();
}

void KoraTest::TearDown() {
    m_boxes.reset(); // reports expected boxes that never came, and removes the seams
    ResetProcessState();
}
